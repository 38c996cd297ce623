#pragma once
// Load and unload of the data-model package: the database units register their enumeration
// bases in dependency order and, at the end, close their databases in the reverse order.

#include <functional>

// Closes the open client database; filled by the client database unit. Unset, no client can be
// open and closing it does nothing.
void SetCloseClientDatabase(std::function<void()> close);
void CloseClientDatabase();

// Makes the schema resources available and initialises the units in load order.
void InitializeDataModelUnits();
// Finalises the units in the reverse order; every database is closed afterwards.
void FinalizeDataModelUnits();
