#pragma once
// The fiscal-year list as a selection below an edit of the evaluation windows.

#include <cstdint>

class QWidget;

// The id of the fiscal year the user chose; 0 when the list was cancelled.
int32_t BuchungsjahrWaehlen(QWidget* feld);
