#include "app/exchange/definitions/FImportB.h"

#include "app/exchange/definitions/FImportD.h"
#include "app/exchange/definitions/FSammelimport.h"
#include "app/exchange/definitions/ImportDefinition.h"
#include "app/exchange/definitions/ImportLauf.h"
#include "app/exchange/forms/FDefaultImportB.h"
#include "app/mainwindow/FMainFibu.h"
#include "app/services/FProtokollD.h"
#include "app/shell/FMainShared.h"
#include "app/shell/ProgUtilsUI.h"

#include "base/forms/Application.h"
#include "base/forms/WaitProxy.h"
#include "base/records/SSMkAccPB.h"
#include "base/utils/LogUtils.h"
#include "datamodel/core/DMandant.h"
#include "datamodel/records/DMandantKlExport.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QDir>
#include <QtCore/QScopeGuard>
#include <QtWidgets/QLayout>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>

namespace {

const char kBefehl[] = "miExtrasImportAllgemein";

QString artText(TImportArt art)
{
    switch (art) {
    case iaText:
        return QStringLiteral("Text");
    case iaKompakt:
        return QStringLiteral("Kompakt");
    case iaDB:
        return QStringLiteral("DB");
    }
    return QString();
}

bool liesID(TImport& d, int32_t id)
{
    d.GetPB()->SetStatusFilter({4, 9});
    d.SetKeyID(id);
    d.GetPB()->Get(5);
    return d.GetPB()->status() == 0;
}

} // namespace

namespace FImportB {

int StandardDefinitionenAktualisieren() { return StdImporteImportieren(QDir(ProgImportOrdnerSTD).filePath(QStringLiteral("FBStdZIM"))); }

void Installieren()
{
    FMainFibuModulBefehle().insert(QString::fromLatin1(kBefehl), [](TfmMainFibu* main) {
        auto* b = qobject_cast<TfmImportB*>(TFormBaseBrowse::CreateOrShowMDIChild(TFormClass::Of<TfmImportB>(), main));
        if (b)
            b->RefreshDataFirst();
    });
    // A definition among the favourites runs as the user's run; a deleted one does nothing.
    ShellHooks().FavoritImportieren = [](int32_t importId) {
        TImport d;
        if (liesID(d, importId))
            DatenImportIA(d);
    };
    // The standard data of a client: a failing definition shows its protocol, and its error
    // stops the remaining ones.
    FDefaultImportB::StdDatenImportFuerCode() = [](int32_t code) {
        try {
            StdDatenImportFuerCode(code);
        } catch (...) {
            FProtokollD::ProtokollAnzeigenWennNichtLeer(StdLog());
            throw;
        }
    };
    FSammelimport::Installieren();
}

void Entfernen()
{
    FMainFibuModulBefehle().remove(QString::fromLatin1(kBefehl));
    ShellHooks().FavoritImportieren = {};
    FDefaultImportB::StdDatenImportFuerCode() = nullptr;
    FSammelimport::Entfernen();
}

} // namespace FImportB

TfmImportB::TfmImportB(QWidget* owner) : TFormCustomBrowse(owner)
{
    setObjectName(QStringLiteral("fmImportB"));
    setWindowTitle(QStringLiteral("Import Konfigurationen"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TImport::StaticClass());
    lvData->AddColumn(QStringLiteral("Herkunft"), 60, taLeftJustify, QStringLiteral("Standard"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Code"), 60, taRightJustify, QStringLiteral("Code"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Bezeichnung"), 220, taLeftJustify, QStringLiteral("Bezeichnung"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Art"), 70, taLeftJustify, QStringLiteral("Art_ID"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Datei"), 220, taLeftJustify, QStringLiteral("Dateiname"), dsDataSource);
    lvData->onGetText = TGetTextEvent(this, this, [](QObject*, void* instance, int col, QString& text) {
        auto* d = static_cast<TBaseImport*>(static_cast<TRecord*>(instance));
        if (col == 0)
            text = d->fStandard ? QStringLiteral("Std.") : QStringLiteral("Spez.");
        else if (col == 3)
            text = artText(d->LArt_Nr());
    });
    lvData->Loaded();
    int8_t k = 0;
    TKeyBuffer key {};
    TBaseImport::MakeKeyCode(k, key, false, 0);
    SetKeyNo(k);
    // The list window's action carries Alt+I; a mnemonic here would claim the key twice.
    nbImportieren = new QPushButton(QStringLiteral("Importieren..."), pnButtons);
    nbImportieren->setObjectName(QStringLiteral("nbImportieren"));
    nbImportieren->setFixedSize(90, 26);
    if (auto* l = qobject_cast<QBoxLayout*>(pnButtons->layout()))
        l->insertWidget(0, nbImportieren);
    miImportieren = new QAction(QStringLiteral("&Importieren..."), this);
    miImportieren->setObjectName(QStringLiteral("miImportieren"));
    miImportieren->setShortcut(QKeySequence(Qt::ALT | Qt::Key_I));
    miImportieren->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(miImportieren);
    pmCommand->insertAction(pmCommand->actions().value(0), miImportieren);
    const auto ausfuehren = [this] { TApplication::Instance().Guard(this, [this] { Importieren(); }); };
    connect(nbImportieren, &QPushButton::clicked, this, ausfuehren);
    connect(miImportieren, &QAction::triggered, this, ausfuehren);
    miFavoriten = new QAction(ProgUtilsUI::FavoritBefehlText(false), this);
    miFavoriten->setObjectName(QStringLiteral("miFavoriten"));
    pmCommand->addAction(miFavoriten);
    connect(miFavoriten, &QAction::triggered, this, [this] {
        TApplication::Instance().Guard(this, [this] {
            if (auto* d = ValidSelection() ? dynamic_cast<TBaseImport*>(GetDataRec()) : nullptr)
                ProgUtilsUI::MenuPunktAusfuehren(d->LBezeichnung().trimmed(), faImport, int32_t(d->fID), false);
            FormAdjustButtons(this);
        });
    });
    nbStdAktualisieren = new QPushButton(QStringLiteral("Std. aktualisieren"), pnButtons);
    nbStdAktualisieren->setObjectName(QStringLiteral("nbStdAktualisieren"));
    nbStdAktualisieren->setFixedSize(110, 26);
    if (auto* l = qobject_cast<QBoxLayout*>(pnButtons->layout()))
        l->insertWidget(1, nbStdAktualisieren);
    connect(nbStdAktualisieren, &QPushButton::clicked, this, [this] { TApplication::Instance().Guard(this, [this] { StdAktualisieren(); }); });
    resize(680, 400);
}

TFormClass TfmImportB::GetDetailClass() { return TFormClass::Of<TfmImportD>(); }

void TfmImportB::FormAdjustButtons(QObject* sender)
{
    TFormCustomBrowse::FormAdjustButtons(sender);
    const bool gewaehlt = ValidSelection();
    // Only a user with the full right on the entries may start an import.
    if (nbImportieren)
        SecuritysafeSetEnabled(nbImportieren, gewaehlt);
    if (miImportieren)
        SecuritysafeSetEnabled(miImportieren, gewaehlt);
    if (miFavoriten) {
        auto* d = gewaehlt ? dynamic_cast<TBaseImport*>(GetDataRec()) : nullptr;
        SecuritysafeSetEnabled(miFavoriten, d != nullptr);
        miFavoriten->setText(ProgUtilsUI::FavoritBefehlText(d && ProgUtilsUI::IstFavorit(d->LBezeichnung().trimmed(), faImport, int32_t(d->fID))));
    }
}

void TfmImportB::Delete()
{
    auto* d = ValidSelection() ? dynamic_cast<TBaseImport*>(GetDataRec()) : nullptr;
    if (!d) {
        TFormCustomBrowse::Delete();
        return;
    }
    const int32_t id = int32_t(d->fID);
    const QString bezeichnung = d->LBezeichnung().trimmed();
    const bool favorit = ProgUtilsUI::IstFavorit(bezeichnung, faImport, id);
    TFormCustomBrowse::Delete();
    TImport noch;
    if (favorit && !liesID(noch, id) && ProgUtilsUI::IstFavorit(bezeichnung, faImport, id))
        ProgUtilsUI::MenuPunktAusfuehren(bezeichnung, faImport, id, false);
}

void TfmImportB::Importieren()
{
    auto* gewaehlt = dynamic_cast<TBaseImport*>(GetDataRec());
    if (!gewaehlt)
        return;
    // Another workstation may have run or changed it since the list was read.
    TImport d;
    if (!liesID(d, int32_t(gewaehlt->fID)))
        return;
    FImportB::DatenImportIA(d);
    RefreshData();
}

void TfmImportB::StdAktualisieren()
{
    WaitStart();
    const auto stop = qScopeGuard([this] {
        WaitStop();
        RefreshData();
    });
    FImportB::StandardDefinitionenAktualisieren();
}
