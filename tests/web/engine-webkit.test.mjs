// The table of what a player does (engine_cases.mjs) in webkit.
import { engineCases } from './engine_cases.mjs';

engineCases('webkit');
