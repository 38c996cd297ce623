#pragma once
// Categories of archived documents: they classify the links between master records and documents
// of the archive. While the client maintains its master-data documents by workflow, the
// categories belong to the workflow side and are only shown here.

#include "app/masterdata/FCodeTabellen.h"

class TfmBARelationKategorieD : public TfmCodeTabelleD {
    Q_OBJECT
public:
    explicit TfmBARelationKategorieD(QWidget* owner = nullptr);
    void LoadData(TDetailMode aMode) override;
};

class TfmBARelationKategorieB : public TfmCodeTabelleB {
    Q_OBJECT
public:
    explicit TfmBARelationKategorieB(QWidget* owner = nullptr);
    void FormAdjustButtons(QObject* sender) override;
};

namespace codetabellen {
extern const TCodeTabelle BARelationKategorie;
}

// Whether the client's categories are maintained by the workflow document handling.
bool KategorienPerWorkflow();
