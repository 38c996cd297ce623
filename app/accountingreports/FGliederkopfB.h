#pragma once
// The sub-structures of one sum structure head, in their order, for choosing the range of
// sub-structures a sum cost-centre or sum cost-unit list prints.

#include "base/controls/FCustBrowse.h"

class TfmGliederkopfB : public TFormCustomBrowse {
    Q_OBJECT
public:
    explicit TfmGliederkopfB(QWidget* owner = nullptr);
    // The list has no detail; its keys are edited in the structure editor.
    TFormClass GetDetailClass() override { return TFormClass(); }
    void IndexName(int keyNo, QString& name, bool& skip, bool& isDefault) override;

    // Shows only the direct successors of the head, opened at the first of them.
    void SetVorgaenger(int32_t kopfID);
    int32_t Vorgaenger() const { return fVorgaenger; }

private:
    int32_t fVorgaenger = 0;
};
