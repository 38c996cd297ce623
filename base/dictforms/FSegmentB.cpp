/*
 * Lists the segments of an index and keeps the chosen one in fSegment, which also serves as the
 * preselection.
 */
#include "base/dictforms/FSegmentB.h"

TfmSegmentB::TfmSegmentB(QWidget* owner)
    : TFormBaseSimpleB(owner)
{
    setObjectName(QStringLiteral("fmSegmentB"));
    setWindowTitle(QStringLiteral("Segment"));
    SetColumns({{QStringLiteral("Bezeichnung"), 200}});
    resize(240, 220);
}

void TfmSegmentB::FormShow()
{
    TFormBaseSimpleB::FormShow();
    ShowRows(fChoice.Rows(), fSegment);
}

// Without a current row the segment set before is the answer.
TSegment* TfmSegmentB::segment()
{
    if (lvData->currentItem())
        fSegment = static_cast<TSegment*>(CurrentData());
    return fSegment;
}
