#include "app/addresses/FBelegrelationD.h"

#include "app/addresses/BelegarchivRelationHelper.h"
#include "app/masterdata/FBARelationKategorie.h"

#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/records/DMandantKlBelegArchiv.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/services/IGenericBelegArchiv.h"
#include "datamodel/services/VOZeraMgr.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include "plugins/actions/ActionMgr.h"

#include "base/controls/MkCtrls.h"
#include "base/controls/MkCtrlsEdits.h"
#include "base/dialogs/ProgUtilsUI.h"
#include "base/forms/Application.h"
#include "base/forms/UiServices.h"

#include <QtCore/QScopeGuard>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

TfmBelegrelationD::TfmBelegrelationD(QWidget* owner) : TFormCustomMerkmalDetail(owner)
{
    setObjectName(QStringLiteral("fmBelegrelationD"));
    setWindowTitle(QStringLiteral("zugeordneter Beleg"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TBelegArchivRelation::StaticClass());
    auto* v = new QVBoxLayout(pnClient);
    auto* f = new QFormLayout;
    v->addLayout(f);

    auto* zeile = new QWidget(pnClient);
    auto* zl = new QHBoxLayout(zeile);
    zl->setContentsMargins(0, 0, 0, 0);
    edtExtBelegnummer = new QLineEdit(zeile);
    edtExtBelegnummer->setObjectName(QStringLiteral("edtExtBelegnummer"));
    edtExtBelegnummer->setMaxLength(15);
    StammGross(edtExtBelegnummer);
    btnSelectBeleg = new QPushButton(QStringLiteral("..."), zeile);
    btnSelectBeleg->setObjectName(QStringLiteral("btnSelectBeleg"));
    btnSelectBeleg->setFocusPolicy(Qt::NoFocus);
    btnShowBeleg = new QPushButton(QStringLiteral("Anzeigen"), zeile);
    btnShowBeleg->setObjectName(QStringLiteral("btnShowBeleg"));
    zl->addWidget(edtExtBelegnummer, 1);
    zl->addWidget(btnSelectBeleg);
    zl->addWidget(btnShowBeleg);
    auto* lb = new QLabel(QStringLiteral("Beleg:"), pnClient);
    lb->setBuddy(edtExtBelegnummer);
    f->addRow(lb, zeile);
    connect(edtExtBelegnummer, &QLineEdit::textEdited, this, [this] { SetDirtyData(true); });
    connect(btnSelectBeleg, &QPushButton::clicked, this, [this] { TApplication::Instance().Guard(this, [this] { edtExtBelegnummerSelect(); }); });
    connect(btnShowBeleg, &QPushButton::clicked, this, [this] { TApplication::Instance().Guard(this, [this] { btnShowBelegClick(); }); });

    edtInformation_1 = StammTextFeld<TMkEdit>(this, f, "Information_1", "edtInformation_1", "Information 1:", 50);
    // Leading blanks carry no information.
    connect(edtInformation_1, &QLineEdit::editingFinished, this, [this] {
        const QString t = edtInformation_1->text();
        int i = 0;
        while (i < t.size() && t.at(i) == u' ')
            ++i;
        if (i > 0)
            edtInformation_1->setText(t.mid(i));
    });

    TStammVerweis::TDef kategorie;
    kategorie.recClass = TBARelationKategorie::StaticClass();
    kategorie.browse = [] { return TFormClass::Of<TfmBARelationKategorieB>(); };
    kategorie.key = [](const QString& text, int8_t& keyNo, TKeyBuffer& key) {
        TBaseBARelationKategorie::MakeKeyCode(keyNo, key, text.trimmed().toUpper());
    };
    kategorie.code = [](TRecord* r) { return static_cast<TBaseBARelationKategorie*>(r)->LCode().trimmed(); };
    kategorie.name = [](TRecord* r) { return static_cast<TBaseBARelationKategorie*>(r)->LBezeichnung().trimmed(); };
    edtKategorie = new TStammVerweis(this, f, "edtKategorie", QStringLiteral("Kategorie:"), "Kategorie_ID", kategorie, 3);
    // The category's code is kept beside the link for the list's order.
    edtKategorie->schreiben = [](TRecord* k, TRecord* ziel) {
        auto* r = static_cast<TBaseBelegArchivRelation*>(ziel);
        r->fKategorie_ID = k ? static_cast<TBaseBARelationKategorie*>(k)->fID : 0;
        r->SKategorie_Code(k ? static_cast<TBaseBARelationKategorie*>(k)->LCode() : QString());
    };

    edtInformation_2 = new QPlainTextEdit(pnClient);
    edtInformation_2->setObjectName(QStringLiteral("edtInformation_2"));
    edtInformation_2->setTabChangesFocus(true);
    auto* lb2 = new QLabel(QStringLiteral("Information 2:"), pnClient);
    lb2->setBuddy(edtInformation_2);
    f->addRow(lb2, edtInformation_2);
    connect(edtInformation_2, &QPlainTextEdit::textChanged, this, [this] {
        if (edtInformation_2->hasFocus())
            SetDirtyData(true);
    });

    // The technical fields, for internal administrators.
    pnlDebug = new QWidget(pnClient);
    pnlDebug->setObjectName(QStringLiteral("pnlDebug"));
    auto* df = new QFormLayout(pnlDebug);
    df->setContentsMargins(0, 0, 0, 0);
    TFormCustomDetail* self = this;
    auto feld = [self, df](const char* name, const char* caption, const char* field) {
        auto* e = new TMkEdit(self->pnClient);
        e->setObjectName(QString::fromLatin1(name));
        e->Data()->SetDataSource(self->dsDataSource);
        e->Data()->SetFieldName(QString::fromLatin1(field));
        e->setReadOnly(true);
        df->addRow(QString::fromLatin1(caption), e);
    };
    feld("edtID", "ID:", "ID");
    feld("edtRowID", "Row ID:", "Row_ID");
    feld("edtTabelleID", "Tabelle ID:", "Tabelle_ID");
    feld("edtTabelleName", "Tabelle Name:", "Tabelle_Name");
    v->addWidget(pnlDebug);

    dsDataSource->onAfterRefresh = TNotifyEvent(this, this, [this](QObject* s) {
        TFormCustomDetail::dsDataSourceAfterRefresh(s);
        auto* r = dynamic_cast<TBaseBelegArchivRelation*>(dsDataSource->GetDataRec());
        edtExtBelegnummer->setText(r ? r->LExterneUID().trimmed() : QString());
        OrigCurrExtUIDNr = edtExtBelegnummer->text();
        edtInformation_2->setPlainText(r ? r->LInformation_2().trimmed() : QString());
        edtKategorie->Anzeigen();
    });
    dsDataSource->onBeforeWrite = TNotifyEvent(this, this, [this](QObject*) { vorDemSchreiben(); });
    resize(520, 360);
}

TfmBelegrelationD::~TfmBelegrelationD()
{
    fDtHelper.reset();
    FVOZeraMgrFileHLP.reset();
}

TVOZeraMgrFileHLP& TfmBelegrelationD::DateiHelfer()
{
    if (!FVOZeraMgrFileHLP)
        FVOZeraMgrFileHLP = std::make_unique<TVOZeraMgrFileHLP>(glbVOZeraMgr());
    return *FVOZeraMgrFileHLP;
}

void TfmBelegrelationD::Init()
{
    // Documents of master data that a workflow controls are only looked at here.
    if (MandantDivEinstellung2 && MandantDivEinstellung2->LWorkflowStammdatenbelege())
        SetMode(dmViewDis);
    TFormCustomMerkmalDetail::Init();
    btnShowBeleg->setEnabled(true);
}

void TfmBelegrelationD::FormShow()
{
    TFormCustomMerkmalDetail::FormShow();
    pnlDebug->setVisible(InternerAdmin);
    if (mode() == dmNew || mode() == dmChange)
        edtExtBelegnummer->setFocus(Qt::OtherFocusReason);
    if (!fDtHelper) {
        fDtHelper = std::make_unique<TOLEDropTargetHelper>();
        // Files come in only while no archive server is attached.
        fDtHelper->OnAcceptDrop = [](const QMimeData*) { return !glbBelegArchivAktiv; };
        fDtHelper->RegisterDropTarget(this, [this](const QString& datei, const char* inhalt, qint64 groesse) {
            const QByteArray daten = inhalt ? QByteArray(inhalt, groesse) : QByteArray();
            TApplication::Instance().Guard(this, [&] { BelegDateiAbgelegt(datei, daten); });
        });
    }
}

void TfmBelegrelationD::BelegDateiAbgelegt(const QString& datei, const QByteArray& daten)
{
    if (glbVOZeraMgr().FrageAktivieren()) {
        edtExtBelegnummer->setEnabled(true);
        edtExtBelegnummer->setVisible(true);
        btnShowBeleg->setVisible(true);
    }
    if (!glbVOZeraMgr().Aktiv())
        return;
    std::unique_ptr<QTemporaryDir> ordner;
    const QString pfad = VOZeraAbgelegteDatei(datei, daten, ordner);
    DateiHelfer().AddFileTOTMP(pfad);
    ordner.reset();
    edtExtBelegnummer->setText(DateiHelfer().CurrExtUIDNr);
    SetDirtyData(true);
    DateiHelfer().ShowBeleg(edtExtBelegnummer->text().trimmed(), false);
}

void TfmBelegrelationD::Save()
{
    const QString uid = edtExtBelegnummer->text().trimmed();
    // A document picked from the file system is archived with the relation; a relation that keeps
    // its document does not count it once more.
    if (glbVOZeraMgr().Aktiv() && !uid.isEmpty() && uid.compare(OrigCurrExtUIDNr, Qt::CaseInsensitive) != 0) {
        TVOZeraMgrFileHLP& hlp = DateiHelfer();
        hlp.CurrExtUIDNr = uid;
        hlp.AddTmpToVOZera(QStringLiteral("ST§"), TDateTime());
        OrigCurrExtUIDNr = hlp.CurrExtUIDNr;
        edtExtBelegnummer->setText(hlp.CurrExtUIDNr);
    }
    TFormCustomMerkmalDetail::Save();
}

void TfmBelegrelationD::vorDemSchreiben()
{
    auto* r = dynamic_cast<TBaseBelegArchivRelation*>(dsDataSource->GetDataRec());
    if (!r)
        return;
    const QString uid = edtExtBelegnummer->text().trimmed().toUpper();
    if (uid.isEmpty())
        throw Exception(QStringLiteral("Es wurde kein Dokument ausgewählt!"));
    if (glbBelegArchivAktiv) {
        if (!glbActionMgr()->FindActionByName(QStringLiteral("PPBelegByExterneUID")))
            throw Exception(QStringLiteral("\"PPBelegByExterneUID\" ist in dieser Version noch nicht verfügbar."));
        if (glbActionMgr()->CallPublicFunction(QStringLiteral("PPBelegByExterneUID"), {uid}).toLongLong() == 0)
            throw Exception(QStringLiteral("Beleg ") + uid + QStringLiteral(" nicht gefunden!"));
    }
    r->SExterneUID(uid);
    r->STabelle_Name(fTabellen_Name);
    r->fRow_ID = fTabellen_ID;
    r->SInformation_2(edtInformation_2->toPlainText());
    edtKategorie->Schreiben();
}

void TfmBelegrelationD::edtExtBelegnummerSelect()
{
    if (AntiRekursExtBelegnummer)
        return;
    AntiRekursExtBelegnummer = true;
    const auto zurueck = qScopeGuard([this] {
        AntiRekursExtBelegnummer = false;
        edtExtBelegnummer->selectAll();
    });
    if (glbVOZeraMgr().Aktiv()) {
        // Cancelled, the field keeps what it held.
        if (!DateiHelfer().AddFileTOTMPWithDialog())
            return;
        edtExtBelegnummer->setText(DateiHelfer().CurrExtUIDNr);
        SetDirtyData(true);
        DateiHelfer().ShowBeleg(edtExtBelegnummer->text().trimmed(), false);
        return;
    }
    const QString filter = MandantDivEinstellung2 ? MandantDivEinstellung2->LbaFilterStammdatenBeleg().trimmed() : QString();
    // The archive's chooser writes the chosen document's barcode into the field.
    const QString vorher = edtExtBelegnummer->text();
    glbActionMgr()->CallPublicFunction(QStringLiteral("PPShowBelegeAuswahl"),
                                       {QVariant::fromValue<QObject*>(edtExtBelegnummer), filter, false, false, false, false, true});
    if (edtExtBelegnummer->text() != vorher)
        SetDirtyData(true);
}

void TfmBelegrelationD::btnShowBelegClick()
{
    const QString uid = edtExtBelegnummer->text().trimmed();
    if (uid.isEmpty()) {
        VtlMessageDlg(QStringLiteral("Es wurde kein Beleg ausgewählt."), mtInformation, mbOKOnly, 0);
        return;
    }
    if (glbVOZeraMgr().Aktiv()) {
        DateiHelfer().ShowBeleg(uid, true);
        return;
    }
    const bool eingeschraenkt = FibuInfo && FibuInfo->SBenutzer() && !FibuInfo->SBenutzer()->fBelegarchiv;
    try {
        if (!glbActionMgr()->CallPublicFunction(QStringLiteral("PPDokumentAnzeigen"), {uid, eingeschraenkt}).toBool())
            VtlMessageDlg(QStringLiteral("Sie sind nicht berechtigt verbuchte Belege anzusehen."), mtInformation, mbOKOnly, 0);
    } catch (...) {
        if (glbBelegArchivAktiv)
            glbActionMgr()->CallPublicFunction(QStringLiteral("PPDokumentAnzeigen"), {QStringLiteral("-")});
        throw;
    }
}
