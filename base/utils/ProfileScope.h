#pragma once
// Where a named settings profile lives: for everyone, for the program, or for the current user.
// Shared by the form profiles and the filter profiles of the record layer.

enum TProfileScope { psGlobal, psApp, psCurrent };
