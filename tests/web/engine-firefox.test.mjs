// The table of what a player does (engine_cases.mjs) in firefox.
import { engineCases } from './engine_cases.mjs';

engineCases('firefox');
