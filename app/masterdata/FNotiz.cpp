/*
 * Lets a user list the notes of one address and edit a single note in a dialog. NotizenZeigen
 * opens the browse for an address; the browse keeps its own copy of that address, narrows both
 * offered indexes to its ID and hands the address on to every TfmNotizD it creates. The dialog
 * stamps a new note with address, date and processor, then derives its number once the kind is
 * entered. Bound controls go through dsDataSource, whereas kind, processor and contact person are
 * carried by hand in anzeigen, vorRestore and the exit handlers. SetfuerAdresse therefore has to
 * run before the browse is shown or a new note is initialised.
 */
#include "app/masterdata/FNotiz.h"

#include "app/masterdata/FAnsprechpartner.h"

#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlKontakt.h"
#include "datamodel/records/DMandantKlMandantInfo.h"
#include "datamodel/records/DMandantKlNotiz.h"
#include "datamodel/services/SharedMandantKl.h"
#include "datamodel/services/SharedMandantKlVorbild.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/records/SSMkAccKeys.h"
#include "base/records/SSMkAccPB.h"
#include "base/values/SysFormat.h"

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <climits>

namespace {

// An edit that reports being left inside the form (not another window's activation).
template <class E>
class TNotizFeld : public E {
public:
    using E::E;
    // Set by the dialog's constructor; an unset callback is allowed, as DoExit tests it first.
    std::function<void()> verlassen;
    void DoExit() override
    {
        // The base finishes its own exit handling before the callback reads or replaces the text.
        E::DoExit();
        if (verlassen)
            verlassen();
    }
};

// The caller owns the returned copy, so a form does not depend on how long the address passed to
// it lives. Null gives null.
std::unique_ptr<TBaseAdresse> notizAdresseKopie(const TBaseAdresse* a)
{
    return std::unique_ptr<TBaseAdresse>(a ? static_cast<TBaseAdresse*>(const_cast<TBaseAdresse*>(a)->CreateCopy()) : nullptr);
}

// The client user that stands for this system user (notes store the system user's ID).
bool notizMandantBenutzer(int32_t sbenutzerID)
{
    // ID 0 stands for no user and is answered without a read.
    if (sbenutzerID == 0)
        return false;
    TBaseMBenutzer m;
    m.GetPB()->SetStatusFilter({4, 9});
    m.SetKeySBenutzerID(sbenutzerID);
    m.GetPB()->Get(5);
    // The ID is compared as well as the status, so only a record that really carries this user
    // counts as a hit.
    return m.GetPB()->status() == 0 && m.fSBenutzer_ID == sbenutzerID;
}

// A typed contact person "d/c": department code d and code c, each 0 unless a number.
void notizAnsprechpartnerKey(int32_t adresseID, const QString& text, int8_t& keyNo, TKeyBuffer& key)
{
    // "3/12" gives department 3 and code 12. Text without a slash, or with the slash in first
    // place such as "/12", leaves both at 0, and "3/x" gives 3 and 0.
    const int schraeg = text.indexOf(u'/');
    int32_t abteilung = 0, code = 0;
    if (schraeg > 0) {
        abteilung = text.left(schraeg).trimmed().toInt();
        code = text.mid(schraeg + 1).trimmed().toInt();
    }
    // The key is built in every case, so unreadable input searches for 0/0 within the address
    // instead of failing here.
    TBaseAnsprechpartner::MakeKeyAbteilung(keyNo, key, adresseID, abteilung, code);
}

} // namespace

// Nothing is cached: each call with an ID other than 0 reads the user again, which the browse does
// for two columns of a row. An ID that is not found gives an empty name, the same as 0.
QString NotizAnmeldename(int32_t sbenutzerID)
{
    if (sbenutzerID == 0)
        return QString();
    DSystemBase::TBaseSBenutzer s;
    s.GetPB()->SetStatusFilter({4, 9});
    s.SetKeyID(sbenutzerID);
    s.GetPB()->Get(5);
    return s.GetPB()->status() == 0 ? s.LAnmeldename().trimmed() : QString();
}

// Fields made with a field name or given a data source follow the record by themselves. Kind,
// processor and the two read-only user names have no such binding: anzeigen fills them, and edits
// to them must set the dirty flag explicitly.
TfmNotizD::TfmNotizD(QWidget* owner) : TFormBaseCode(owner)
{
    setObjectName(QStringLiteral("fmNotizD"));
    setWindowTitle(QStringLiteral("Notiz"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TNotiz::StaticClass());

    auto* v = new QVBoxLayout(pnClient);
    auto* spalten = new QHBoxLayout;
    auto* links = new QFormLayout;
    auto* rechts = new QFormLayout;
    spalten->addLayout(links, 3);
    spalten->addSpacing(12);
    spalten->addLayout(rechts, 2);
    v->addLayout(spalten);

    auto* artZeile = new QWidget(pnClient);
    auto* al = new QHBoxLayout(artZeile);
    al->setContentsMargins(0, 0, 0, 0);
    auto* art = new TNotizFeld<TCustomOverEdit>(artZeile);
    // The kind is looked up on leaving the field, not while typing, because a half-typed short
    // code would not resolve.
    art->verlassen = [this] { edNotizartExit(); };
    edNotizart = art;
    edNotizart->setObjectName(QStringLiteral("edNotizart"));
    edNotizart->setMaxLength(3);
    edNotizart->setMaximumWidth(60);
    StammGross(edNotizart);
    edNotizartText = new TMkEdit(artZeile);
    edNotizartText->setObjectName(QStringLiteral("edNotizartText"));
    edNotizartText->setReadOnly(true);
    edNotizartText->setFocusPolicy(Qt::NoFocus);
    al->addWidget(edNotizart);
    al->addWidget(edNotizartText, 1);
    auto* lbArt = new QLabel(QStringLiteral("&Notizart:"), pnClient);
    lbArt->setBuddy(edNotizart);
    links->addRow(lbArt, artZeile);
    // textEdited fires for typing but not for setText, so filling the field in anzeigen does not
    // mark the note as changed.
    connect(edNotizart, &QLineEdit::textEdited, this, [this] { SetDirtyData(true); });

    TStammVerweis::TDef person;
    person.recClass = TAnsprechpartner::StaticClass();
    // Without an address there is no browse to offer, and an empty form class is returned.
    person.browse = [this] { return fFuerAdresse ? TFormClass::Of<TfmAnsprechpartnerB>() : TFormClass(); };
    person.key = [this](const QString& text, int8_t& keyNo, TKeyBuffer& key) {
        // The contact person is searched within one address: that of the dialog's copy or, while
        // there is none, the address stored in the note.
        notizAnsprechpartnerKey(fFuerAdresse ? int32_t(fFuerAdresse->fID) : GetNotiz()->fAdresse_ID, text, keyNo, key);
    };
    // Writes the same "d/c" form that notizAnsprechpartnerKey reads, so a displayed code can be
    // resolved again.
    person.code = [](TRecord* r) {
        auto* p = static_cast<TBaseAnsprechpartner*>(r);
        return QStringLiteral("%1/%2").arg(p->fAbteilung_Code).arg(p->fCode);
    };
    person.name = [](TRecord* r) { return static_cast<TAnsprechpartner*>(r)->Bezeichnung(); };
    edAnsprechpartner = new TStammVerweis(this, links, "edAnsprechpartner", QStringLiteral("Ansprechpartner"), "Ansprechpartner_ID", person, 11);
    // Limits the contact person browse to this address; otherwise a person of another address
    // could be picked.
    edAnsprechpartner->edit->onInitBrowser = [this](QObject*, TFormBaseBrowse* b) {
        if (auto* ab = qobject_cast<TfmAnsprechpartnerB*>(b))
            ab->SetfuerAdresse(fFuerAdresse.get());
    };
    edBezeichnung = StammTextFeld<TMkEdit>(this, links, "Bezeichnung", "edBezeichnung", "&Bezeichnung:", 50);

    auto* bearb = new TNotizFeld<TCustomSpeedEdit>(pnClient);
    bearb->verlassen = [this] { edBearbeiterExit(); };
    edBearbeiter = bearb;
    edBearbeiter->setObjectName(QStringLiteral("edBearbeiter"));
    edBearbeiter->setMaxLength(15);
    auto* lbBearb = new QLabel(QStringLiteral("&Be&arbeiter:"), pnClient);
    lbBearb->setBuddy(edBearbeiter);
    links->addRow(lbBearb, edBearbeiter);
    connect(edBearbeiter, &QLineEdit::textEdited, this, [this] { SetDirtyData(true); });
    edBearbeiter->onSelect = TNotifyEvent(this, this, [this](QObject*) { TApplication::Instance().Guard(this, [this] { edBearbeiterSelect(); }); });

    edCode = StammTextFeld<TMkNumericEdit>(this, rechts, "Code", "edCode", "&Code:", 5);
    edCode->SetDecimalLen(0);
    const auto datum = [&](const char* feld, const char* name, const char* caption) {
        auto* e = StammFeld<TMkDateEditEx>(this, rechts, feld, name, QString::fromUtf8(caption));
        // The date may stay empty, which a note without resubmission or deletion date needs.
        e->SetEmptyDate(true);
        return e;
    };
    edDatum = datum("Datum", "edDatum", "&Datum:");
    edWiedervorlage = datum("Wiedervorlage", "edWiedervorlage", "&Wiedervorlage:");
    edLoeschdatum = datum("Loeschdatum", "edLoeschdatum", "&Löschdatum:");
    cbDruckKZ = new TMkOverComboBox(pnClient);
    cbDruckKZ->setObjectName(QStringLiteral("cbDruckKZ"));
    cbDruckKZ->addItems({QStringLiteral("Nein"), QStringLiteral("Ja")});
    cbDruckKZ->Data()->SetDataSource(dsDataSource);
    cbDruckKZ->Data()->SetFieldName(QStringLiteral("Druck_KZ"));
    auto* lbDruck = new QLabel(QStringLiteral("D&ruck KZ:"), pnClient);
    lbDruck->setBuddy(cbDruckKZ);
    rechts->addRow(lbDruck, cbDruckKZ);
    // activated is emitted only when the user picks an entry, so loading a record does not set the
    // dirty flag.
    connect(cbDruckKZ, &QComboBox::activated, this, [this] { SetDirtyData(true); });
    const auto nurLesen = [&](const char* name, const char* caption) {
        auto* e = new TMkEdit(pnClient);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        rechts->addRow(QString::fromUtf8(caption), e);
        return e;
    };
    edErstelltVon = nurLesen("edErstelltVon", "Erstellt von:");
    edGeaendertVon = nurLesen("edGeaendertVon", "Geändert von:");

    gbText = new QGroupBox(QStringLiteral("Text"), pnClient);
    gbText->setObjectName(QStringLiteral("gbText"));
    auto* tl = new QVBoxLayout(gbText);
    auto* knoepfe = new QHBoxLayout;
    nbTagesdatum = new QPushButton(QStringLiteral("&Tagesdatum"), gbText);
    nbTagesdatum->setObjectName(QStringLiteral("nbTagesdatum"));
    nbAktuellerBenutzer = new QPushButton(QStringLiteral("&Aktueller Benutzer"), gbText);
    nbAktuellerBenutzer->setObjectName(QStringLiteral("nbAktuellerBenutzer"));
    for (QPushButton* b : {nbTagesdatum, nbAktuellerBenutzer}) {
        // Keeps Enter in another field of the dialog from pressing one of these buttons.
        b->setAutoDefault(false);
        knoepfe->addWidget(b);
    }
    knoepfe->addStretch(1);
    tl->addLayout(knoepfe);
    reText = new TMkCRichEditor(gbText);
    reText->setObjectName(QStringLiteral("reText"));
    reText->SetToolBar(true);
    reText->SetRuler(true);
    reText->SetStatusBar(true);
    reText->Data()->SetDataSource(dsDataSource);
    reText->Data()->SetPropName(QStringLiteral("Text"));
    reText->Loaded();
    tl->addWidget(reText, 1);
    v->addWidget(gbText, 1);
    // textChanged also fires when the text is loaded. Focus in the editor is what tells typing
    // from loading, so code that inserts text from elsewhere, such as the two buttons, has to call
    // SetDirtyData itself.
    connect(reText->ReEdit(), &QTextEdit::textChanged, this, [this] {
        if (reText->ReEdit()->hasFocus())
            SetDirtyData(true);
    });
    ConnectGuarded(nbTagesdatum, &QPushButton::clicked, [this] { nbTagesdatumClick(); });
    ConnectGuarded(nbAktuellerBenutzer, &QPushButton::clicked, [this] { nbAktuellerBenutzerClick(); });

    // Three hooks carry the unbound values: defaults for a new note, record to controls after a
    // refresh, and controls back to the record before it is stored.
    dsDataSource->onBeforeInit = TNotifyEvent(this, &TfmNotizD::nachInit);
    dsDataSource->onAfterRefresh = TNotifyEvent(this, &TfmNotizD::anzeigen);
    dsDataSource->onBeforeRestore = TNotifyEvent(this, &TfmNotizD::vorRestore);
    // A new note starts at the kind because its number depends on it; an existing one starts at
    // its description.
    activeControls->activeAtNew = edNotizart;
    activeControls->activeAtChange = edBezeichnung;
    resize(720, 560);
}

// Defined here because the header only forward-declares TBaseAdresse, and unique_ptr needs the
// complete type to delete it.
TfmNotizD::~TfmNotizD() = default;

// Replaces the earlier copy. nachInit reads it, so for a new note it has to be set before the
// record is initialised.
void TfmNotizD::SetfuerAdresse(const TBaseAdresse* adresse) { fFuerAdresse = notizAdresseKopie(adresse); }

// May be null while no record is loaded; edNotizartExit and anzeigen test for that.
TNotiz* TfmNotizD::GetNotiz() { return static_cast<TNotiz*>(dsDataSource->GetDataRec()); }

// Live spell checking needs both settings switched on and stays off in view mode. It is set before
// the base loads the text, and missing settings count as off.
void TfmNotizD::LoadData(TDetailMode mode)
{
    const TSharedMandantSysEinst* e = sharedMandantSysEinst;
    reText->SetLiveSpellchecking(mode != dmView && e && e->Rechtschreibpruefung() && e->RechtschreibpruefungAutomatisch());
    TFormBaseCode::LoadData(mode);
}

// Runs for a new note and gives it the address, today's date and the signed-in user as processor,
// or 0 if no user is known.
void TfmNotizD::nachInit(QObject*)
{
    TNotiz* n = GetNotiz();
    n->SAdresse(fFuerAdresse.get());
    n->SDatum(TDateTime::Today());
    n->fBearbeiter_ID = FibuInfo && FibuInfo->SBenutzer() ? int32_t(FibuInfo->SBenutzer()->fID) : 0;
}

void TfmNotizD::anzeigen(QObject* sender)
{
    TFormCustomDetail::dsDataSourceAfterRefresh(sender);
    TNotiz* n = GetNotiz();
    if (!n)
        return;
    // A dialog opened without SetfuerAdresse takes the address from the note, so that the contact
    // person field and its browse have one to work with. An address already set is kept.
    if (!fFuerAdresse && n->fAdresse_ID != 0)
        if (auto a = StammRecordZuID(TAdresse::StaticClass(), n->fAdresse_ID))
            fFuerAdresse = notizAdresseKopie(static_cast<TBaseAdresse*>(a.get()));
    edNotizart->setText(StammEnumKurz(n->fNotizart_ID));
    edNotizartText->setText(StammEnumText(n->fNotizart_ID));
    edAnsprechpartner->Anzeigen();
    // fBearbeiter holds the processor while editing; the field shows only the login name, and the
    // record gets the ID back in vorRestore.
    fBearbeiter = n->fBearbeiter_ID;
    edBearbeiter->setText(NotizAnmeldename(fBearbeiter));
    edErstelltVon->setText(NotizAnmeldename(n->fErstellt_von_ID));
    edGeaendertVon->setText(NotizAnmeldename(n->fBenutzer_ID));
}

// Takes over what the data source does not write by itself. The kind is absent because
// edNotizartExit has already put it into the record.
void TfmNotizD::vorRestore(QObject*)
{
    TNotiz* n = GetNotiz();
    edAnsprechpartner->Schreiben();
    n->fBearbeiter_ID = fBearbeiter;
}

void TfmNotizD::edNotizartExit()
{
    TNotiz* n = GetNotiz();
    if (!n)
        return;
    // An unknown kind keeps the one before.
    const int32_t id = StammEnumID(EIDTNotizart, edNotizart->text());
    // A negative result means the text matched no kind. The lines below then show the short code
    // of the kept kind again, so field and record agree.
    if (id >= 0)
        n->fNotizart_ID = id;
    edNotizart->setText(StammEnumKurz(n->fNotizart_ID));
    edNotizartText->setText(StammEnumText(n->fNotizart_ID));
    // A number is proposed only for a new note that has none yet and a valid kind. Once a number
    // stands, changing the kind leaves it alone.
    if (mode() == dmChange || edCode->GetAsLongint() != 0 || n->fNotizart_ID < 0)
        return;
    // The number behind the highest one of the address and kind.
    TBaseNotiz letzte;
    letzte.GetPB()->SetStatusFilter({4, 9});
    // The search starts at the largest possible number, so the nearest entry at or below it is the
    // highest one in use.
    letzte.SetKeyCode(n->fAdresse_ID, n->LNotizart_Nr(), INT32_MAX);
    letzte.GetPB()->Get(11);
    // With no note of this kind the search may land on an entry of another kind or address, hence
    // the comparison of both.
    const bool gefunden = letzte.GetPB()->status() == 0 && letzte.fAdresse_ID == n->fAdresse_ID && letzte.fNotizart_ID == n->fNotizart_ID;
    // If the highest note is number 7, the new one gets 8; the first note of a kind gets 1. The
    // number is only a proposal in the field and is not reserved.
    edCode->SetAsLongint(gefunden ? letzte.fCode + 1 : 1);
}

// Keeps ID, displayed name and dirty flag in step; each accepted change of processor goes through
// here.
void TfmNotizD::bearbeiterSetzen(int32_t sbenutzerID)
{
    fBearbeiter = sbenutzerID;
    edBearbeiter->setText(NotizAnmeldename(sbenutzerID));
    SetDirtyData(true);
}

void TfmNotizD::edBearbeiterExit()
{
    const QString text = edBearbeiter->text().trimmed();
    // Leaving the field unchanged, or typing the same name in other case, only restores the stored
    // spelling and does not mark the note as changed.
    if (text.compare(NotizAnmeldename(fBearbeiter), Qt::CaseInsensitive) == 0) {
        edBearbeiter->setText(NotizAnmeldename(fBearbeiter));
        return;
    }
    // Clearing the field is a valid entry and removes the processor.
    if (text.isEmpty()) {
        bearbeiterSetzen(0);
        return;
    }
    DSystemBase::TBaseSBenutzer s;
    s.GetPB()->SetStatusFilter({4, 9});
    // Login names are kept in upper case.
    s.SetKeyAnmeldename(text.toUpper());
    s.GetPB()->Get(5);
    // The login name must exist in the system and also belong to a user of this client.
    if (s.GetPB()->status() == 0 && notizMandantBenutzer(s.fID)) {
        bearbeiterSetzen(s.fID);
        return;
    }
    // A name the client does not know: the choice, and without one the previous processor.
    edBearbeiterSelect();
}

// Reached from the field's button and from edBearbeiterExit with an unknown name, so each path
// that sets no new processor has to put the previous name back.
void TfmNotizD::edBearbeiterSelect()
{
    if (!BenutzerWaehlen) {
        edBearbeiter->setText(NotizAnmeldename(fBearbeiter));
        UiServices().MessageDlg(QStringLiteral("Die Benutzerauswahl ist in dieser Version noch nicht verfügbar."), mtInformation, mbOKOnly, 0);
        return;
    }
    const int32_t gewaehlt = BenutzerWaehlen(edBearbeiter);
    // The chosen user is checked against the client just as a typed one is; 0 means nothing was
    // chosen.
    if (gewaehlt != 0 && notizMandantBenutzer(gewaehlt))
        bearbeiterSetzen(gewaehlt);
    else
        edBearbeiter->setText(NotizAnmeldename(fBearbeiter));
}

void TfmNotizD::nbTagesdatumClick()
{
    reText->InsertPlainTextAtCursorPos(FormatDateTime(QStringLiteral("ddddd"), TDateTime::Today()));
    // The editor does not have the focus after a click on the button, so its textChanged handler
    // does not set the flag. Focus then returns to the text for further typing.
    SetDirtyData(true);
    reText->ReEdit()->setFocus(Qt::OtherFocusReason);
}

void TfmNotizD::nbAktuellerBenutzerClick()
{
    if (FibuInfo && FibuInfo->SBenutzer())
        reText->InsertPlainTextAtCursorPos(FibuInfo->SBenutzer()->LName().trimmed());
    SetDirtyData(true);
    reText->ReEdit()->setFocus(Qt::OtherFocusReason);
}

// ---------------------------------------------------------------- the notes of one address

namespace {
// The indexes of the notes that begin with the address: by kind and number, by kind and date.
// The two orders offered: by resubmission date and by kind (index Adressart, named "Notizart").
constexpr int kNotizWiedervorlage = 1, kNotizArt = 2;
} // namespace

TfmNotizB::TfmNotizB(QWidget* owner) : TFormCustomBrowse(owner)
{
    setObjectName(QStringLiteral("fmNotizB"));
    setWindowTitle(QStringLiteral("Notizen"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TNotiz::StaticClass());
    lvData->AddColumn(QStringLiteral("Art"), 80, taLeftJustify, QStringLiteral("Notizart_ID"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Code"), 50, taRightJustify, QStringLiteral("Code"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Datum"), 80, taLeftJustify, QStringLiteral("Datum"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Bezeichnung"), 240, taLeftJustify, QStringLiteral("Bezeichnung"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Erstellt von"), 100, taLeftJustify, QStringLiteral("Erstellt_von_ID"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Benutzer"), 100, taLeftJustify, QStringLiteral("Benutzer_ID"), dsDataSource);
    // Replaces the stored IDs and dates with readable text. Columns 1 and 3 fall through to the
    // default and keep the text they arrive with.
    lvData->onGetText = TGetTextEvent(this, this, [](QObject*, void* instance, int col, QString& text) {
        auto* n = static_cast<TBaseNotiz*>(static_cast<TRecord*>(instance));
        switch (col) {
        case 0:
            // Three kinds have fixed names here; any other is named by its enumeration entry.
            switch (n->LNotizart_Nr()) {
            case naStandard: text = QStringLiteral("Standard"); break;
            case naAllgemein: text = QStringLiteral("Allgemein"); break;
            case naBeleg: text = QStringLiteral("Beleg"); break;
            default: text = StammEnumText(n->fNotizart_ID); break;
            }
            break;
        case 2: {
            // The null date is tested first so that an unset date shows as an empty cell.
            const QDate d = double(n->LDatum()) == NullDateTime ? QDate() : n->LDatum().ToDate();
            text = d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
            break;
        }
        case 4: text = NotizAnmeldename(n->fErstellt_von_ID); break;
        case 5: text = NotizAnmeldename(n->fBenutzer_ID); break;
        default: break;
        }
    });
    lvData->Loaded();
    resize(720, 340);
}

TfmNotizB::~TfmNotizB() = default;

// Sets the window title, the starting order and the key range together. Null only drops the copy
// and leaves title and range as they were.
void TfmNotizB::SetfuerAdresse(const TBaseAdresse* adresse)
{
    fFuerAdresse = notizAdresseKopie(adresse);
    if (!fFuerAdresse)
        return;
    setWindowTitle(QStringLiteral("Notizen für ") + fFuerAdresse->LFirmenname_1().trimmed());
    SetKeyNo(kNotizArt);
    bereich(kNotizArt);
}

// Returns false without an address, which tells IndexInfo and InitKey to keep the base behaviour.
// Otherwise the range is set anew for the given index, with the address ID as its one fixed
// leading segment.
bool TfmNotizB::bereich(int keyNo)
{
    // Only the notes of this address: its id leads both indexes offered.
    if (!fFuerAdresse)
        return false;
    TKeyBuffer prefix {};
    AddIntegerKeySegment(prefix, fFuerAdresse->fID);
    return FesterSchluesselBereich(fiStandard, dsDataSource->RecClass()->GetTable(), keyNo, QStringLiteral("Adresse_ID"), prefix, 1);
}

void TfmNotizB::IndexName(int keyNo, QString& name, bool& skip, bool& isDefault)
{
    TFormCustomBrowse::IndexName(keyNo, name, skip, isDefault);
    // Hides every other index, since the address range is meant for these two only.
    skip = keyNo != kNotizArt && keyNo != kNotizWiedervorlage;
    isDefault = keyNo == kNotizArt;
    if (keyNo == kNotizArt)
        name = QStringLiteral("Notizart");
}

void TfmNotizB::IndexInfo(int keyNo, int& startSeg, TKeyBuffer& keyBuffer)
{
    TFormCustomBrowse::IndexInfo(keyNo, startSeg, keyBuffer);
    // The first key segment is fixed to the address, so searching starts at the segment after it.
    if (bereich(keyNo))
        FesterSchluesselIndexInfo(fiStandard, 1, startSeg, keyBuffer);
}

void TfmNotizB::InitKey(int keyNo, TKeyBuffer& key, bool& found)
{
    if (!bereich(keyNo)) {
        TFormCustomBrowse::InitKey(keyNo, key, found);
        return;
    }
    // Browsing begins at the start of the address range, not at the start of the whole table.
    key = fiStandard->GetKeyFilter()->startKey;
    found = true;
}

TFormBaseDetail* TfmNotizB::CreateDetail()
{
    TFormBaseDetail* d = TFormCustomBrowse::CreateDetail();
    // Hands over the address before the dialog is used, so a new note already knows it in
    // nachInit.
    if (auto* n = qobject_cast<TfmNotizD*>(d))
        n->SetfuerAdresse(fFuerAdresse.get());
    return d;
}

// Blocks until the modal browse closes; the unique_ptr then deletes it. The browse copies the
// address, and the order matters: range first, then display.
void NotizenZeigen(const TBaseAdresse& adresse, QWidget* owner)
{
    std::unique_ptr<TfmNotizB> b(TFormBaseBrowse::CreateAsSelect<TfmNotizB>(owner, bsBrowse));
    b->SetfuerAdresse(&adresse);
    if (auto* form = qobject_cast<TFormBase*>(owner))
        form->AddDependentChild(b.get());
    b->ShowModalAndBrowse(QRect());
}
