#pragma once
// "zugeordnete Belege": the archive documents related to one master record, in the order of
// category, information or barcode; a click on a row's symbol shows the document.

#include "base/controls/FCustBrowse.h"

class TfmBelegrelationB : public TFormCustomBrowse {
    Q_OBJECT
public:
    explicit TfmBelegrelationB(QWidget* owner = nullptr);

    // The master record whose relations are listed (its table name and ID); none lists all.
    void SetfuerRecord(TRecord* record);
    // The key range of the master record on keyNo, which becomes the list's order.
    void InitKeyFilter(int keyNo);

    void IndexName(int keyNo, QString& name, bool& skip, bool& isDefault) override;
    void IndexInfo(int keyNo, int& startSeg, TKeyBuffer& keyBuffer) override;
    void InitKey(int keyNo, TKeyBuffer& key, bool& found) override;
    TFormClass GetDetailClass() override;
    void SetupDetailForm() override;
    void FormShow() override;
    // Shows the document of a row ("PPDokumentAnzeigen"); nothing for a row without barcode.
    void DokumentAnzeigen(TRecord* zeile);

    bool fParentValid = false;
    QString fParentTableName;
    int32_t fParentRowID = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Opens the relations of a record modally at the screen position.
void BelegrelationenZeigen(TRecord* record, const QPoint& bei);
