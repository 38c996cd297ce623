#pragma once
// What the control library hands to the form framework at start-up: the calculator's access
// to its edits, the style colours and pictures of the rights assignment mode, and how a
// rescaled form refreshes and fits the library's list views and scales its record trees.

void InstallControlFormHooks();
