#pragma once
// What runs before a window's data source writes its record and before a list window removes
// one: the table validations check the record there, inside the transaction of the save or the
// removal. An exception leaves the record as stored.

#include <functional>

class TRecord;

// rec is the record about to be written; einfuegen tells an insert from a change. Unset: nothing runs.
using TVorSchreiben = std::function<void(TRecord& rec, bool einfuegen)>;
TVorSchreiben& DatenquelleVorSchreiben();
// rec is the stored record about to be removed.
using TVorLoeschen = std::function<void(TRecord& rec)>;
TVorLoeschen& ListeVorLoeschen();
