#pragma once
// The arrow buttons of an edit window that step to the previous or next record.

class QToolButton;
class QWidget;

// "sbPrev" (left arrow, "Vorhergehender") or, with next, "sbNext" (right arrow, "Nächster").
QToolButton* NewRecordStepButton(QWidget* parent, bool next);
