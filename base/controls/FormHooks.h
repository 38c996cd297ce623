#pragma once
// What the control library hands to the form framework at start-up: the calculator's access
// to its edits, and the style colours and pictures of the rights assignment mode.

void InstallControlFormHooks();
