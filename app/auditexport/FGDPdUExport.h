#pragma once
// "GoDB Export": the audit data medium of the open client's current fiscal year, with the full
// or the minimal table set, and the accounting tables whose list prints need their print options
// set before and cleared after the print.

#include "app/auditexport/GDPdUExport.h"

#include "base/forms/FBaseDetail.h"

#include <QtCore/QDateTime>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class TManyAfaManager;
struct TOPListeStaticData;
class TBuchungsjournalStatic;

// The fixed-asset list at the end of the period, in the client's depreciation category.
class TGDPdUExportConfigItem_AFA : public TGDPdUExportConfigItem_PrintExport {
public:
    using TGDPdUExportConfigItem_PrintExport::TGDPdUExportConfigItem_PrintExport;
    ~TGDPdUExportConfigItem_AFA() override;
    void VorDruck() override;
    void NachDruck() override;

private:
    std::unique_ptr<TManyAfaManager> fLauf;
    TManyAfaManager* fVorher = nullptr;
};

// The open items of customers or vendors as they stood at the end of the period.
class TGDPdUExportConfigItem_PrintExport_StichtagOP : public TGDPdUExportConfigItem_PrintExport {
public:
    using TGDPdUExportConfigItem_PrintExport::TGDPdUExportConfigItem_PrintExport;
    ~TGDPdUExportConfigItem_PrintExport_StichtagOP() override;
    bool FuerKunden = true;
    void VorDruck() override;
    void NachDruck() override;

private:
    std::unique_ptr<TOPListeStaticData> fDaten;
    TOPListeStaticData* fVorher = nullptr;
    TDateTime fDatumVorher;
};

// The booking journal of the period.
class TGDPdUExportConfigItem_PrintExport_Journal : public TGDPdUExportConfigItem_PrintExport {
public:
    using TGDPdUExportConfigItem_PrintExport::TGDPdUExportConfigItem_PrintExport;
    ~TGDPdUExportConfigItem_PrintExport_Journal() override;
    void VorDruck() override;
    void NachDruck() override;

private:
    std::unique_ptr<TBuchungsjournalStatic> fOptionen;
    TBuchungsjournalStatic* fVorher = nullptr;
};

// The account sheets: movements dated in the period.
class TGDPdUExportConfigItem_DefaultExport_Kontoblatt : public TGDPdUExportConfigItem_DefaultExport {
public:
    using TGDPdUExportConfigItem_DefaultExport::TGDPdUExportConfigItem_DefaultExport;
    void UpdateFilter(TExportMgr& mgr) override;
};

// The opening balances of the current fiscal year, appended to the account sheets.
class TGDPdUExportConfigItem_DefaultExport_EB : public TGDPdUExportConfigItem_DefaultExport_AddToFile {
public:
    using TGDPdUExportConfigItem_DefaultExport_AddToFile::TGDPdUExportConfigItem_DefaultExport_AddToFile;
    int32_t Buchungsjahr_ID = 0;
    void UpdateFilter(TExportMgr& mgr) override;
};

namespace GDPdUTabellen {
// The full or the minimal table set, all active, in the medium's order.
void Hinzufuegen(TGDPdUExportConfig& config, bool minVersion, int32_t buchungsjahrID);
} // namespace GDPdUTabellen

class TfmGDPdUExport : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmGDPdUExport(QWidget* owner = nullptr);
    void FormShow() override;
    void FormClose(TCloseAction& action) override;
    void Save() override;

    // The main menu's command: one dialog at a time, an open one comes to the front.
    static TfmGDPdUExport* Oeffnen();
    static TfmGDPdUExport* Offen();

    void nbOkClick();
    void nbOKMinClick();

    bool minVersion = false;
    // The folder of the last medium written; empty before.
    QString Zielordner;
    QLabel* Label1 = nullptr;
    QPlainTextEdit* edInfo = nullptr;
    QPushButton* nbOKMin = nullptr;
    QPushButton* nbOk = nullptr;
    QPushButton* nbCancel = nullptr;

protected:
    void resizeEvent(QResizeEvent* e) override;
};

namespace FGDPdUExport {
// "GoBD (früher GDPdU) Export..." in the main menu.
void Installieren();
void Entfernen();
} // namespace FGDPdUExport
