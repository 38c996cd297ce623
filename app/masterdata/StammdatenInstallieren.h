#pragma once
// Puts the company master and the fiscal-year dialog behind the main window's commands and the
// start of a new client.

#include <QtCore/QDate>

#include <cstdint>

void StammdatenInstallieren();

// New year (id 0; von fixes the start when valid) or the document-date lock of year id; answers
// whether it ended with OK.
bool BuchungsjahrDialog(int32_t id, QDate von, bool koreBudgetNeu, bool belegdatumssperre);
// The dialog alone, without the database lock of a new year behind existing ones.
bool BuchungsjahrDetailZeigen(int32_t id, QDate von, bool koreBudgetNeu, bool belegdatumssperre);
