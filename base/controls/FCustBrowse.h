#pragma once
// The record-bound browse: its list over a position block, keys, sort order and find,
// commands, marked records and deleting.

#include "base/controls/MkCtrls.h"
#include "base/forms/FBaseBrowse.h"

#include <QtWidgets/QPushButton>

// The record-bound browse as far as its detail forms use it: its data source and its delete
// button. Its list, keys, find and commands are built on top of it.
class TFormCustomBrowse : public TFormBaseBrowse, public IFormBrowseService {
    Q_OBJECT
public:
    explicit TFormCustomBrowse(QWidget* owner = nullptr);
    bool IsRecordBrowse() const override { return true; }
    TRecord* GetDataRec() override { return dsDataSource->GetDataRec(); }

    TMkDataSource* dsDataSource = nullptr;
    QPushButton* nbLoeschen = nullptr;
};
