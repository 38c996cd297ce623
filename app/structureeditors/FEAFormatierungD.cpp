/*
 * Edits one format set, meaning its header fields and a tree of levels whose options each get an
 * editor frame, and lists the stored sets by group. The set being edited either belongs to the
 * caller, who passes it with SetMgr before showing the form, or is created by the editor itself;
 * OwnsMgr() decides whether loading, record changes and saving touch the database. LoadData
 * prepares the set and the add buttons, lets the base class run Load, and then fills the form
 * through anzeigen and levelZeigen. Frames work on options of the set, so GUIMgr is detached with
 * SetCurrLevel(nullptr) before a set is reloaded, replaced or freed.
 */
#include "app/structureeditors/FEAFormatierungD.h"

#include "app/structureeditors/EAFormatVorbild.h"
#include "app/structures/FEAGldSyncAuswahl.h"
#include "app/structures/StdGliederungen.h"

#include "datamodel/records/DMandantKlEAFormat.h"
#include "datamodel/services/InTransaction.h"

#include "base/forms/Application.h"
#include "base/records/SSMkAccDD.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccStatus.h"
#include "base/values/Validators.h"

#include <QtCore/QTimer>
#include <QtGui/QRegularExpressionValidator>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

// The add buttons per group, in button order.
const std::vector<TEAFormatOptionType> kReihenTypen {
    eaftFont_Name, eaftFont_Color, eaftFont_Size, eaftFont_Bold, eaftFont_Italic, eaftFont_Underline, eaftFont_StrikeOut,
    eaftAusrichtung, eaftBackground_Color, eaftLineTop_Cnt, eaftLineTop_Color, eaftLineTop_Width, eaftLineBottom_Cnt,
    eaftLineBottom_Color, eaftLineBottom_Width, eaftMitUeberschrift, eaftMitSummentext, eaftNummerierung_Format,
    eaftNummerierung_Anzahl, eaftNummerierung_Delimiter, eaftZusatztext, eaftEinruecken, eaftZahlenformat, eaftAnzeigeart,
    eaftAbstandUnten, eaftSeitenumbruch, eaftKeineNullwerte, eaftKeineDoppelBetraege};
// Columns offer left and right lines and the distance to the right, where rows offer top and
// bottom lines, headings, sum texts, numbering, indenting and page breaks.
const std::vector<TEAFormatOptionType> kSpaltenTypen {
    eaftFont_Name, eaftFont_Color, eaftFont_Size, eaftFont_Bold, eaftFont_Italic, eaftFont_Underline, eaftFont_StrikeOut,
    eaftAusrichtung, eaftBackground_Color, eaftLineLeft_Cnt, eaftLineLeft_Color, eaftLineLeft_Width, eaftLineRight_Cnt,
    eaftLineRight_Color, eaftLineRight_Width, eaftZahlenformat, eaftAnzeigeart, eaftAbstandRechts, eaftKeineNullwerte,
    eaftKeineDoppelBetraege};
// Used for every group that is neither row nor column. It offers the width of all four lines but
// neither their count nor their colour.
const std::vector<TEAFormatOptionType> kAndereTypen {
    eaftFont_Name, eaftFont_Color, eaftFont_Size, eaftFont_Bold, eaftFont_Italic, eaftFont_Underline, eaftFont_StrikeOut,
    eaftAusrichtung, eaftBackground_Color, eaftZahlenformat, eaftAbstandRechts, eaftAbstandUnten, eaftNummerierung_Format,
    eaftNummerierung_Anzahl, eaftNummerierung_Delimiter, eaftZusatztext, eaftEinruecken, eaftKeineNullwerte,
    eaftLineLeft_Width, eaftLineRight_Width, eaftLineTop_Width, eaftLineBottom_Width};

// A custom group counts as its plain counterpart, so both get the same buttons and the same
// levels.
bool reihen(TEAFormatgruppeInt g) { return g == efgiReihe || g == efgiCustomReihe; }
bool spalten(TEAFormatgruppeInt g) { return g == efgiSpalte || g == efgiCustomSpalte; }

// Returns a reference to one of the constant lists above, so nothing is copied and the result
// stays valid for the whole program run.
const std::vector<TEAFormatOptionType>& typenDerGruppe(TEAFormatgruppeInt g)
{
    return reihen(g) ? kReihenTypen : spalten(g) ? kSpaltenTypen : kAndereTypen;
}

// The order here is the order of the entries in the level tree. Rows get 28 levels: -1 to -4, then
// 1 to 19, then 99 down to 95. Columns get six, and any other group has the single level 1.
std::vector<int32_t> levelDerGruppe(TEAFormatgruppeInt g)
{
    if (reihen(g)) {
        std::vector<int32_t> l {-1, -2, -3, -4};
        for (int32_t i = 1; i <= 19; ++i)
            l.push_back(i);
        for (int32_t i : {99, 98, 97, 96, 95})
            l.push_back(i);
        return l;
    }
    if (spalten(g))
        return {1, 2, 3, 4, 5, 6};
    return {1};
}

// Data stored on each tree item: its level number, and a flag for the extra entry of
// CurrResultGUID. That entry stores level 0, so the flag must be tested before the number is used.
constexpr int kLevelRolle = Qt::UserRole;
constexpr int kAktuellRolle = Qt::UserRole + 1;

} // namespace

// Maps the group number stored in a record to the internal group. Anything other than column or
// row becomes efgiBasis, and the custom groups never result from a record.
TEAFormatgruppeInt EAFormatgruppeIntAusRecord(int recordGruppe)
{
    return recordGruppe == eafSpalte ? efgiSpalte : recordGruppe == eafReihe ? efgiReihe : efgiBasis;
}

// ------------------------------------------------------------------------------ the editor

TfmEAFormatierungD::TfmEAFormatierungD(QWidget* owner) : TFormCustomMerkmalDetail(owner)
{
    setObjectName(QStringLiteral("fmEAFormatierungD"));
    setWindowTitle(QStringLiteral("Formatierung"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TEAFormatierung::StaticClass());
    GUIMgr = new TEAFormatGUIMgr(this);

    auto* haupt = new QVBoxLayout(pnClient);
    auto* kopf = new QFormLayout;
    // Builds one labelled header field and hands the label back through the reference. textEdited
    // fires only for user input, so the setText calls in anzeigen do not mark the data as changed.
    auto feld = [&](const char* name, const char* caption, QLabel*& label, int laenge) {
        auto* e = new QLineEdit(pnClient);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(laenge);
        label = new QLabel(QString::fromUtf8(caption), pnClient);
        label->setBuddy(e);
        kopf->addRow(label, e);
        connect(e, &QLineEdit::textEdited, this, [this] { SetDirtyData(true); });
        return e;
    };
    edCode = feld("edCode", "Code:", lbCode, 4);
    // Allows leading blanks and up to four digits, while the maximum length of 4 limits both
    // together. An empty field passes here and is only rejected in Save.
    edCode->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral(" *[0-9]{0,4}")), edCode));
    edMatchcode = feld("edMatchcode", "Matchcode:", lbMatchcode, 50);
    StammGross(edMatchcode);
    edBezeichnung = feld("edBezeichnung", "Bezeichnung:", lbBezeichnung, 200);
    edBaseInfo = new QLineEdit(pnClient);
    edBaseInfo->setObjectName(QStringLiteral("edBaseInfo"));
    edBaseInfo->setReadOnly(true);
    lbBaseInfo = new QLabel(QStringLiteral("Vorlage:"), pnClient);
    kopf->addRow(lbBaseInfo, edBaseInfo);
    haupt->addLayout(kopf);
    lbCopy = new QLabel(QStringLiteral("Abgeleitet: kann nicht geändert werden!"), pnClient);
    lbCopy->setObjectName(QStringLiteral("lbCopy"));
    lbCopy->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));
    haupt->addWidget(lbCopy);

    auto* mitte = new QHBoxLayout;
    vtLevel = new QTreeWidget(pnClient);
    vtLevel->setObjectName(QStringLiteral("vtLevel"));
    vtLevel->setHeaderLabels({QStringLiteral("Level")});
    vtLevel->setRootIsDecorated(false);
    vtLevel->setMaximumWidth(130);
    mitte->addWidget(vtLevel);
    auto* rechts = new QVBoxLayout;
    lbCurrLevel = new QLabel(pnClient);
    lbCurrLevel->setObjectName(QStringLiteral("lbCurrLevel"));
    rechts->addWidget(lbCurrLevel);
    sxClient = new QScrollArea(pnClient);
    sxClient->setObjectName(QStringLiteral("sxClient"));
    sxClient->setMinimumWidth(460);
    rechts->addWidget(sxClient, 1);
    mitte->addLayout(rechts, 1);
    pnButtons = new QWidget(pnClient);
    pnButtons->setObjectName(QStringLiteral("pnButtons"));
    nbVorbild = new QToolButton(pnButtons);
    nbVorbild->setObjectName(QStringLiteral("nbVorbild"));
    // This button is never shown. Its geometry is the pattern from which knoepfeBauen derives
    // position and size of the add buttons.
    nbVorbild->setGeometry(5, 0, 26, 26);
    nbVorbild->hide();
    mitte->addWidget(pnButtons);
    haupt->addLayout(mitte, 1);
    GUIMgr->SetSxClient(sxClient);
    // The viewport receives the wheel events of a scroll area, so the filter has to sit there and
    // not on sxClient itself.
    sxClient->viewport()->installEventFilter(this);

    nbExport = new QPushButton(QStringLiteral("als Vorbild"), this);
    nbExport->setObjectName(QStringLiteral("nbExport"));
    Buttonleiste()->insertWidget(0, nbExport);
    connect(nbExport, &QPushButton::clicked, this, [this] { TApplication::Instance().Guard(this, [this] { exportieren(); }); });
    // Clearing and filling the tree also changes the current item. While fLevelSperre is above 0
    // these signals are ignored, so no frames are built for a half-filled tree.
    connect(vtLevel, &QTreeWidget::currentItemChanged, this, [this] {
        if (fLevelSperre == 0)
            levelZeigen();
    });
    activeControls->activeAtNew = edBezeichnung;
    activeControls->activeAtChange = edBezeichnung;
    resize(820, 600);
}

TfmEAFormatierungD::~TfmEAFormatierungD()
{
    // The frames edit options of the set: they go first.
    GUIMgr->SetCurrLevel(nullptr);
}

// The set stays the property of the caller and must outlive its use here. The frames are dropped
// first, because resetting fEigenerMgr destroys the options they may be editing.
void TfmEAFormatierungD::SetMgr(TEAFormatMgr* value)
{
    GUIMgr->SetCurrLevel(nullptr);
    fEigenerMgr.reset();
    fMgr = value;
    GUIMgr->FormatMgr = value;
}

// Creates an own set only if none was passed in. NeueGruppe decides its group, so it has to be set
// before the first LoadData.
TEAFormatMgr* TfmEAFormatierungD::sicherMgr()
{
    if (!fMgr) {
        fEigenerMgr = std::make_unique<TEAFormatMgr>(NeueGruppe, QStringLiteral("Formatierung"));
        fMgr = fEigenerMgr.get();
        GUIMgr->FormatMgr = fMgr;
    }
    return fMgr;
}

// A set counts as derived once its record names a base GUID; a GUID of blanks only counts as none.
// Derived sets are shown but their options cannot be edited.
bool TfmEAFormatierungD::Abgeleitet() const
{
    return fMgr && fMgr->EAFormatierungEx() && !fMgr->EAFormatierungEx()->Rec()->LBase_GUID().trimmed().isEmpty();
}

// Runs once per form and needs fMgr, whose group at that moment selects the buttons. They fill
// column by column with eight in each: with the pattern at 5,0 and 26 by 26 in size, the first
// button sits at 5,5 and the ninth starts the second column at 36,5.
void TfmEAFormatierungD::knoepfeBauen()
{
    if (!AddButtons.empty())
        return;
    const auto& typen = typenDerGruppe(fMgr->FormatGruppe());
    const QRect vorbild = nbVorbild->geometry();
    int spalte = 0, zeile = 0;
    for (TEAFormatOptionType t : typen) {
        auto* b = new QToolButton(pnButtons);
        b->setObjectName(QStringLiteral("nbAdd%1").arg(int(t)));
        b->setIcon(EAFormatOptionIcon(t));
        b->setIconSize(QSize(20, 20));
        b->setProperty("tag", int(t));
        b->setGeometry(vorbild.left() + spalte * (vorbild.width() + 5), vorbild.top() + 5 + zeile * (vorbild.height() + 5),
                       vorbild.width(), vorbild.height());
        // Types without a registered frame class get a button without a tooltip. The tooltip is
        // the class name without its first three characters.
        if (const auto* cls = GetEAFormatGUIFrameClassMgr().EAFormatOptionClassByType(t))
            b->setToolTip(cls->name.mid(3));
        b->show();
        connect(b, &QToolButton::clicked, this, [this, t] { neueOption(t); });
        AddButtons.push_back(b);
        if (++zeile == 8) {
            zeile = 0;
            ++spalte;
        }
    }
    // Rounds up to full columns: 28 row types give 35 / 8 = 4 columns and a width of 5 + 4 * 31 +
    // 5 = 134.
    const int spalten = (int(typen.size()) + 7) / 8;
    pnButtons->setFixedWidth(vorbild.left() + spalten * (vorbild.width() + 5) + 5);
    pnButtons->setMinimumHeight(vorbild.top() + 5 + 8 * (vorbild.height() + 5));
}

// The set and the buttons must exist before the base class loads, since Load works on fMgr without
// checking it. dmNew is passed on as dmNewAndGoBack.
void TfmEAFormatierungD::LoadData(TDetailMode aMode)
{
    sicherMgr();
    knoepfeBauen();
    fVorbildAbgebrochen = false;
    TFormCustomMerkmalDetail::LoadData(aMode == dmNew ? dmNewAndGoBack : aMode);
    exportZeigen();
    if (fVorbildAbgebrochen) {
        // The cancel waits for the event loop, so the form is not closed while its own loading is
        // still on the call stack.
        QTimer::singleShot(0, this, [this] { DoCancel(); });
        return;
    }
    anzeigen();
    enableStates();
    // -9999 means that no level was requested. The entry of CurrResultGUID is skipped, as its
    // stored 0 is not a real level. Selecting the item runs levelZeigen through the signal.
    if (selectLevel != -9999)
        for (int i = 0; i < vtLevel->topLevelItemCount(); ++i)
            if (vtLevel->topLevelItem(i)->data(0, kLevelRolle).toInt() == selectLevel && !vtLevel->topLevelItem(i)->data(0, kAktuellRolle).toBool()) {
                vtLevel->setCurrentItem(vtLevel->topLevelItem(i));
                vtLevel->setFocus(Qt::OtherFocusReason);
            }
}

// With a set of the caller nothing is read; only the old display is cleared, and LoadData fills it
// again from that set.
void TfmEAFormatierungD::Load()
{
    if (!OwnsMgr()) {
        GUIMgr->SetCurrLevel(nullptr);
        vtLevel->clear();
        return;
    }
    GUIMgr->SetCurrLevel(nullptr);
    vtLevel->clear();
    if (mode() == dmNew || mode() == dmNewAndGoBack) {
        fMgr->SetFormatGruppe(NeueGruppe);
        fMgr->New();
        QString guid;
        VorbildAuswaehlen(reihen(NeueGruppe) ? egsFormatierungReihe : egsFormatierungSpalte, gtBasis, QString(), guid, false, QString());
        // The selection answers through guid: "-" means cancelled and is handled in LoadData, an
        // empty text leaves the new set without a template, and anything else becomes its base
        // GUID, which is what Abgeleitet() tests.
        if (guid == QLatin1String("-")) {
            fVorbildAbgebrochen = true;
        } else if (!guid.isEmpty()) {
            TEAFormatierung* r = fMgr->EAFormatierungEx()->Rec();
            r->SBase_GUID(guid);
            fMgr->EAFormatierungEx()->SyncIt();
            fMgr->ReadFromRecordEx();
        }
        // There is no stored record yet, so the base class is not asked to load one. Save takes
        // the flag back once the set has been written.
        dsDataSource->SetInsertAtSave(true);
        return;
    }
    TFormCustomMerkmalDetail::Load();
    auto* rec = static_cast<TEAFormatierung*>(dsDataSource->GetDataRec());
    fMgr->SetFormatGruppe(EAFormatgruppeIntAusRecord(rec->LFormatGruppe_Nr()));
    fMgr->LoadFromDB(rec->fID);
    if (mode() == dmModel) {
        // The copy is a new set with options of its own, a new GUID and the next free code.
        auto neu = std::make_unique<TEAFormatMgr>(fMgr->FormatGruppe(), fMgr->InternalName());
        neu->Assign(*fMgr);
        TEAFormatierungEx* ex = neu->EAFormatierungEx();
        ex->Rec()->fID = 0;
        ex->PrepareModel();
        ex->InitNextCode();
        // GUIMgr is pointed at the copy before the move below frees the source set. fMgr is then
        // taken anew, because it still pointed to that source.
        GUIMgr->FormatMgr = neu.get();
        fEigenerMgr = std::move(neu);
        fMgr = fEigenerMgr.get();
    }
}

// Brings the set in line after the data source has moved to another record. Equal IDs mean that
// the record did not change, for instance at the end of the list, and then the entries on screen
// are kept. A set of the caller is never exchanged.
void TfmEAFormatierungD::nachWechsel()
{
    auto* rec = static_cast<TEAFormatierung*>(dsDataSource->GetDataRec());
    if (!OwnsMgr() || !fMgr->EAFormatierungEx() || rec->fID == fMgr->EAFormatierungEx()->Rec()->fID)
        return;
    GUIMgr->SetCurrLevel(nullptr);
    vtLevel->clear();
    fMgr->SetFormatGruppe(EAFormatgruppeIntAusRecord(rec->LFormatGruppe_Nr()));
    fMgr->LoadFromDB(rec->fID);
    anzeigen();
    enableStates();
    exportZeigen();
    SetDirtyData(false);
}

// The base class moves first, so that nachWechsel finds the new record in the data source. The
// other three directions follow the same order.
void TfmEAFormatierungD::DoGotoPrev()
{
    TFormCustomMerkmalDetail::DoGotoPrev();
    nachWechsel();
}

void TfmEAFormatierungD::DoGotoNext()
{
    TFormCustomMerkmalDetail::DoGotoNext();
    nachWechsel();
}

void TfmEAFormatierungD::DoGotoFirst()
{
    TFormCustomMerkmalDetail::DoGotoFirst();
    nachWechsel();
}

void TfmEAFormatierungD::DoGotoLast()
{
    TFormCustomMerkmalDetail::DoGotoLast();
    nachWechsel();
}

// Fills the header and the tree under the lock and then shows the selected level exactly once. A
// code of 0 appears as an empty field.
void TfmEAFormatierungD::anzeigen()
{
    ++fLevelSperre;
    TEAFormatierung* r = fMgr->EAFormatierungEx() ? fMgr->EAFormatierungEx()->Rec() : nullptr;
    if (r) {
        edCode->setText(r->fCode == 0 ? QString() : QString::number(r->fCode));
        edMatchcode->setText(r->LMatchcode().trimmed());
        edBezeichnung->setText(r->LBezeichnung().trimmed());
        edBaseInfo->setText(r->LBase_Info().trimmed());
    }
    vtLevel->clear();
    for (int32_t level : levelDerGruppe(fMgr->FormatGruppe())) {
        TEAFormatOptionList* l = fMgr->Level().GetItemsByLevel(level);
        auto* it = new QTreeWidgetItem(vtLevel, {l->MyLevelasString()});
        it->setData(0, kLevelRolle, level);
    }
    // Only row groups can have the extra entry for a single result, and only if CurrResultGUID was
    // set before loading.
    if (reihen(fMgr->FormatGruppe()) && !CurrResultGUID.isEmpty()) {
        TEAFormatOptionList* l = fMgr->ResultGUIDList().GetItemByGUID(CurrResultGUID);
        auto* it = new QTreeWidgetItem(vtLevel, {l->MyLevelasString()});
        it->setData(0, kLevelRolle, 0);
        it->setData(0, kAktuellRolle, true);
    }
    // Clearing the tree also removed the selection, so the first level is taken, which is -1 for
    // rows.
    if (!vtLevel->currentItem() && vtLevel->topLevelItemCount() > 0)
        vtLevel->setCurrentItem(vtLevel->topLevelItem(0));
    --fLevelSperre;
    levelZeigen();
}

// Hands the options of the selected entry to GUIMgr, fetched by GUID for the result entry and by
// number otherwise. The states are set last because the frames of the new level must follow the
// lock of a derived set too.
void TfmEAFormatierungD::levelZeigen()
{
    QTreeWidgetItem* it = vtLevel->currentItem();
    if (!it || !fMgr) {
        GUIMgr->SetCurrLevel(nullptr);
        return;
    }
    const int32_t level = it->data(0, kLevelRolle).toInt();
    const bool aktuell = it->data(0, kAktuellRolle).toBool();
    lbCurrLevel->setText(aktuell ? it->text(0) : QString::number(level));
    GUIMgr->SetCurrLevel(aktuell ? fMgr->ResultGUIDList().GetItemByGUID(CurrResultGUID) : fMgr->Level().GetItemsByLevel(level));
    enableStates();
}

void TfmEAFormatierungD::enableStates()
{
    const bool abgeleitet = Abgeleitet();
    const bool aenderung = mode() == dmChange || mode() == dmView || mode() == dmViewDis;
    // The code of a derived set is locked only while an existing record is changed or viewed. A
    // new or copied one still needs a code of its own.
    edCode->setEnabled(!(abgeleitet && aenderung));
    edBezeichnung->setEnabled(!abgeleitet);
    GUIMgr->EnableAll(!abgeleitet);
    for (QToolButton* b : AddButtons)
        b->setEnabled(!abgeleitet);
    lbCopy->setVisible(abgeleitet);
    lbBaseInfo->setVisible(abgeleitet);
    edBaseInfo->setVisible(abgeleitet);
}

// A set that already is a template needs no button, as Save renews the template each time. A
// derived set cannot be made one.
void TfmEAFormatierungD::exportZeigen()
{
    if (fMgr && EAFormatIstVorbild(*fMgr)) {
        nbExport->setText(QStringLiteral("ist Vorbild"));
        nbExport->setEnabled(false);
    } else {
        nbExport->setText(QStringLiteral("als Vorbild"));
        nbExport->setEnabled(!Abgeleitet());
    }
}

void TfmEAFormatierungD::neueOption(TEAFormatOptionType typ)
{
    TEAFormatOptionList* l = GUIMgr->CurrLevel();
    if (!l || Abgeleitet())
        return;
    l->New(typ);
    GUIMgr->RefreshFrameList();
    SetDirtyData(true);
    // The new option is the last one in the list, which is how its frame is found.
    if (TfrmEAFormatOption* f = GUIMgr->FrameByOption(l->Items(l->Count() - 1))) {
        // Lets the layout place the new frame first; without this, scrolling would work with a
        // position that is not yet final.
        QApplication::processEvents();
        sxClient->ensureWidgetVisible(f);
    }
}

// Checks the entries, moves them into the set and writes an own set to the database. An existing
// derived set is left untouched.
void TfmEAFormatierungD::Save()
{
    const bool aenderung = mode() == dmChange || mode() == dmView || mode() == dmViewDis;
    if (Abgeleitet() && aenderung)
        return;
    const QString codeText = edCode->text().trimmed();
    // Empty text converts to 0 and is rejected like a typed 0. With OhneCode the header fields are
    // hidden, so they are neither checked nor stored.
    if (!OhneCode && codeText.toInt() == 0)
        EValidationViolation::CreateAndRaise(QStringLiteral("Code darf nicht leer sein!"), 0, edCode);
    TEAFormatierung* r = fMgr->EAFormatierungEx()->Rec();
    if (!OhneCode) {
        r->fCode = codeText.toInt();
        r->SMatchcode(edMatchcode->text().trimmed().toUpper());
        r->SBezeichnung(edBezeichnung->text());
    }
    // Must come before writing, so that the entries in the frames are part of what is saved. A set
    // of the caller is complete after this step and is written by the caller.
    GUIMgr->RestoreAll();
    if (OwnsMgr()) {
        // The set writes itself with its options in a transaction of its own.
        EndTransaction();
        // The surrounding save expects an open transaction, so one is started again on success as
        // well as before an error leaves this block.
        try {
            fMgr->SaveToDB();
        } catch (const EMkError& e) {
            BeginTransaction();
            // Status 5 is reported as a code that already exists and leads back to the code field.
            // Other errors are passed on unchanged.
            if (e.GetStatus() == 5)
                EValidationViolation::CreateAndRaise(QStringLiteral("Ein Datensatz mit dem Code ") + codeText + QStringLiteral(" existiert bereits!"), 0, edCode);
            throw;
        }
        BeginTransaction();
        // The list shows the stored record.
        auto* ds = static_cast<TEAFormatierung*>(dsDataSource->GetDataRec());
        ds->CopyDataFrom(r);
        // SaveToDB has already written the record, so the data source must not insert it a second
        // time.
        dsDataSource->SetInsertAtSave(false);
    }
    if (EAFormatIstVorbild(*fMgr)) {
        EAFormatAlsVorbildSpeichern(*fMgr);
        exportZeigen();
    }
}

void TfmEAFormatierungD::exportieren()
{
    if (Abgeleitet())
        return;
    // Saving first puts the current entries into the template. If a check in Save raises, the
    // export does not happen.
    DoSave();
    EAFormatAlsVorbildSpeichern(*fMgr);
    exportZeigen();
}

// OhneCode must be set before the form is shown, because the visibility of the header fields is
// decided here.
void TfmEAFormatierungD::FormShow()
{
    TFormCustomMerkmalDetail::FormShow();
    for (QWidget* w : std::initializer_list<QWidget*> {edCode, edMatchcode, edBezeichnung, lbCode, lbMatchcode, lbBezeichnung})
        w->setVisible(!OhneCode);
}

bool TfmEAFormatierungD::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == sxClient->viewport() && event->type() == QEvent::Wheel) {
        // One notch (120) moves the frames by 8 pixels.
        const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
        QScrollBar* sb = sxClient->verticalScrollBar();
        // Turning the wheel up gives a positive delta and lowers the scroll value: 120 / 15 = 8.
        // Returning true keeps the scroll area from scrolling again by its own step.
        sb->setValue(sb->value() - delta / 15);
        return true;
    }
    return TFormCustomMerkmalDetail::eventFilter(watched, event);
}

// Edits the default format without header fields and writes it only after OK. The set is declared
// before the form, so the form and its frames are destroyed first and never outlive the options.
void FEAFormatierungD::StandardformatBearbeiten(TEAFormatgruppeInt gruppe)
{
    Q_UNUSED(gruppe);
    std::unique_ptr<TEAFormatMgr> m = TEAFormatMgr::CreateEADefaultFormat();
    std::unique_ptr<TfmEAFormatierungD> f(TFormBase::CreateForm<TfmEAFormatierungD>());
    f->SetMgr(m.get());
    f->OhneCode = true;
    f->SetTopLeftCenteredToMainForm();
    if (f->ShowData(dmChange) == mrOk)
        m->SaveToDB();
}

// ------------------------------------------------------------------------------ the lists

TfmEAFormatierungBasisB::TfmEAFormatierungBasisB(QWidget* owner) : TFormCustomBrowse(owner)
{
    setObjectName(QStringLiteral("fmEAFormatierungBasisB"));
    setWindowTitle(QStringLiteral("Formatierungen"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TEAFormatierung::StaticClass());
    lvData->AddColumn(QStringLiteral("Gruppe"), 90, taLeftJustify, QStringLiteral("FormatGruppe"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Code"), 60, taRightJustify, QStringLiteral("Code"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Matchcode"), 150, taLeftJustify, QStringLiteral("Matchcode"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Bezeichnung"), 250, taLeftJustify, QStringLiteral("Bezeichnung"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Vorlage"), 200, taLeftJustify, QStringLiteral("Base_Info"), dsDataSource);
    // Only the group column is replaced, by the text of the enum value in place of its number.
    // Without a record or value the cell stays empty.
    lvData->onGetText = TGetTextEvent(this, this, [](QObject*, void* instance, int col, QString& text) {
        if (col != 0)
            return;
        auto* f = dynamic_cast<TEAFormatierung*>(static_cast<TRecord*>(instance));
        TDDEnum* e = f ? f->LFormatGruppe() : nullptr;
        text = e ? e->GetText() : QString();
    });
    lvData->Loaded();
    // The filter set so far is kept and runs first. The group can then only hide further records,
    // never show one already filtered out. A negative fGruppe means all groups.
    const auto standard = fiStandard->onFilter;
    fiStandard->onFilter = [this, standard](TObject* s, TObject* instance, bool& displayIf) {
        if (standard)
            standard(s, instance, displayIf);
        if (auto* f = dynamic_cast<TBaseEAFormatierung*>(instance); displayIf && f && fGruppe >= 0)
            displayIf = f->LFormatGruppe_Nr() == fGruppe;
    };
    resize(720, 400);
}

// Before the list is shown only the group is noted, which lets the derived lists call this in
// their constructors.
void TfmEAFormatierungBasisB::SetFuerFormatGruppe(int gruppe)
{
    fGruppe = gruppe;
    if (isVisible())
        RefreshData();
}

TFormBaseDetail* TfmEAFormatierungBasisB::CreateDetail()
{
    TFormBaseDetail* d = TFormCustomBrowse::CreateDetail();
    // New sets get the group of the list, or the row group if the list shows all of them. This
    // happens before the editor loads, as its set and buttons are built from NeueGruppe.
    if (auto* f = qobject_cast<TfmEAFormatierungD*>(d))
        f->NeueGruppe = EAFormatgruppeIntAusRecord(fGruppe < 0 ? eafReihe : fGruppe);
    return d;
}

void TfmEAFormatierungBasisB::IndexName(int keyNo, QString& name, bool& skip, bool& isDefault)
{
    TFormCustomBrowse::IndexName(keyNo, name, skip, isDefault);
    isDefault = keyNo == 1;
}

void TfmEAFormatierungBasisB::IndexInfo(int keyNo, int& startSeg, TKeyBuffer& keyBuffer)
{
    TFormCustomBrowse::IndexInfo(keyNo, startSeg, keyBuffer);
    // Applies to index 1 with a fixed group; otherwise the result of the base class stands. The
    // key is filled from a temporary record, and startSeg 1 skips the group segment.
    if (keyNo != 1 || fGruppe < 0)
        return;
    // The list's group is fixed: the typed text is the code within it.
    TEAFormatierung r;
    r.SetKeyArt(TEAFormatgruppe(fGruppe), 0);
    keyBuffer = r.ExtractToKeyBuffer(1);
    startSeg = 1;
}

TfmEAFormatierungSpaltenB::TfmEAFormatierungSpaltenB(QWidget* owner) : TfmEAFormatierungBasisB(owner)
{
    setObjectName(QStringLiteral("fmEAFormatierungSpaltenB"));
    SetFuerFormatGruppe(eafSpalte);
    // Adds to the title set by the base class, giving "Formatierungen-Spalten".
    setWindowTitle(windowTitle() + QStringLiteral("-Spalten"));
}

TfmEAFormatierungReihenB::TfmEAFormatierungReihenB(QWidget* owner) : TfmEAFormatierungBasisB(owner)
{
    setObjectName(QStringLiteral("fmEAFormatierungReihenB"));
    SetFuerFormatGruppe(eafReihe);
    setWindowTitle(windowTitle() + QStringLiteral("-Zeilen"));
}
