// The table of what a player does (engine_cases.mjs) in chromium.
import { engineCases } from './engine_cases.mjs';

engineCases('chromium');
