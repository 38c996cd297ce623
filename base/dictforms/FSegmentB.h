#pragma once
// The segment chooser: the segments of an index by their fields.

#include "base/dictforms/DictChoices.h"
#include "base/dictforms/FBaseSimpleB.h"

class TfmSegmentB : public TFormBaseSimpleB {
    Q_OBJECT
public:
    explicit TfmSegmentB(QWidget* owner = nullptr);

    void FormShow() override;
    // The selected segment's part number plus 1, "0" when none is selected.
    QString GetSelectedText() override { return TSegmentChoice::TextOf(segment()); }
    void SetSelectedText(const QString& text) override { fSegment = fChoice.FindByText(text); }
    static bool ValidateText(QString&) { return false; }

    TIndex* index() const { return fChoice.index; }
    void SetIndex(TIndex* i) { fChoice.index = i; }
    TSegment* segment();
    void SetSegment(TSegment* s) { fSegment = s; }

private:
    TSegmentChoice fChoice;
    TSegment* fSegment = nullptr;
};
