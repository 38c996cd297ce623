/*
 * Lets a form field take a record of a master table by typed code or from a pick list, and carries
 * an open item's choices between form and record. A TOPAuswahlFeld drives one edit through an Art,
 * a set of functions per table, and hands its rule to the list it opens. A choice from the list, a
 * new code and an emptied edit end in waehlen, which reports a changed id, while Setzen shows a
 * record silently. TOPHeaderAuswahlFelder bundles five such fields and TOPArtenListen three combo
 * boxes; for both, Laden comes before the user's input and Schreiben after it.
 */
#include "app/booking/openitems/OPAuswahl.h"

#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlUstBereich.h"

#include "app/masterdata/FBaseStamm.h"

#include "base/controls/MkCtrlsSpeed.h"
#include "base/records/SSMkAccDD.h"
#include "base/records/SSMkAccPB.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

namespace {

// The texts of an enumeration's values 0 .. anzahl-1; setzen puts value i into the record and
// answers the id it stored.
QStringList opAuswahlArten(int anzahl, int32_t (*setzen)(TBaseOPHeader&, int))
{
    // With anzahl 3 the result holds the texts of values 0, 1 and 2 in that order, so an index in
    // a combo box filled from it equals the enumeration value. TOPArtenListen relies on this when
    // it casts indexes.
    QStringList texte;
    // One scratch record serves the whole loop, since setzen overwrites the id before its text is
    // looked up.
    TBaseOPHeader t;
    for (int i = 0; i < anzahl; ++i)
        texte << StammEnumText(setzen(t, i));
    return texte;
}

// The dunning blocks in the order of the enumeration, by their letters.
const char* const kOPAuswahlMahnsperren[] = {"J - allgemeine Sperre", "R - Rechtsanwalt", "I - Inkassobüro",
                                             "A - Ausgleich", "K - Konkurs", "N - keine Sperre",
                                             "P - Nachnahme", "E - Einzieher", "V - Rahmenvereinbarung"};

// The number of a typed code; none for text that is no positive whole number.
bool opAuswahlZahl(const QString& text, int32_t& code)
{
    // Blanks around the number are dropped, so " 12 " gives 12. Empty text, "12a" and numbers too
    // large for an int make toInt fail; "0" and "-3" convert but fail the range test. code is
    // overwritten even when the answer is false.
    bool ok = false;
    code = text.trimmed().toInt(&ok);
    return ok && code > 0;
}

// Reads a single record by a key other than its id: setKey puts the key into a fresh record and
// Curr looks it up. K is deduced from the lambda, but R has to be named by the caller, as in
// opAuswahlKey<TBaseHausbank>.
template <class R, class K>
std::unique_ptr<TRecord> opAuswahlKey(K setKey)
{
    auto r = std::make_unique<R>();
    r->GetPB()->SetStatusFilter({4});
    setKey(*r);
    r->GetPB()->Curr();
    // A status other than 0 counts as no record, which the field answers by opening its list.
    if (r->GetPB()->status() != 0)
        return nullptr;
    return r;
}

// Bank name and account number for the label beside a field, two blanks apart. Without an account
// number only the name is shown; an unknown bank gives an empty name.
QString opAuswahlBank(int32_t bankID, const QString& konto)
{
    TBaseBank b;
    const QString name = OPLiesID(b, bankID) ? b.LBezeichnung_1().trimmed() : QString();
    return konto.trimmed().isEmpty() ? name : name + QStringLiteral("  ") + konto.trimmed();
}

// Code 0 stands for no code and shows as empty text, matching opAuswahlZahl, which refuses a typed
// 0.
QString opAuswahlNr(int32_t code) { return code == 0 ? QString() : QString::number(code); }

} // namespace

// ---------------------------------------------------------------- the pick lists

TfmOPAuswahlB::TfmOPAuswahlB(QWidget* owner, const char* name, const QString& caption, TRecordClass cls,
                             std::initializer_list<Spalte> spalten, std::function<QString(TRecord&, int)> text)
    : TFormCustomBrowse(owner), fText(std::move(text))
{
    setObjectName(QString::fromLatin1(name));
    SetCaption(caption);
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(cls);
    // The columns are bound to the same ID field, because what a cell shows comes from onGetText
    // by column number. The order of spalten must therefore match the col values that fText tests.
    for (const Spalte& s : spalten)
        lvData->AddColumn(QString::fromUtf8(s.titel), s.breite, taLeftJustify, QStringLiteral("ID"), dsDataSource);
    // Without an instance the text t is left as the list passed it in.
    lvData->onGetText = TGetTextEvent(this, this, [this](QObject*, void* instance, int col, QString& t) {
        if (auto* r = static_cast<TRecord*>(instance))
            t = fText(*r, col);
    });
    lvData->Loaded();
    dsDataSource->SetFilter(fiStandard);
    fiStandard->onFilter = [this](TObject*, TObject* instance, bool& accept) {
        auto* r = dynamic_cast<TRecord*>(instance);
        // Instances that are no records pass, and so does everything while Filter is empty. Filter
        // is looked up at each call, so the field can set it after the list has been constructed.
        accept = !r || !Filter || Filter(*r);
    };
    // A pick list of master data: kept in the master-data windows.
    for (QPushButton* b : {nbNeu, nbVorbild, nbLoeschen})
        b->setEnabled(false);
    // The menu actions are switched off along with the buttons. The class also overrides New and
    // Delete with empty bodies, so a call that gets past both still changes nothing.
    for (QAction* a : {miNeu, miVorbild, miLoeschen})
        a->setEnabled(false);
    resize(520, 320);
}

TfmOPAuswahlB::~TfmOPAuswahlB()
{
    // The position blocks of the list and the data source still point at the filter.
    dsDataSource->SetFilter(nullptr);
}

// The cast in the text function relies on the record class handed to the base constructor; both
// must name the same type. The bank is read again whenever the text of column 1 is asked for.
TfmOPHausbankAuswahlB::TfmOPHausbankAuswahlB(QWidget* owner)
    : TfmOPAuswahlB(owner, "fmOPHausbankAuswahlB", QStringLiteral("Hausbanken"), TBaseHausbank::StaticClass(),
                    {{"Code", 60}, {"Bank", 200}, {"Bankkonto", 160}}, [](TRecord& r, int col) {
                        auto& h = static_cast<TBaseHausbank&>(r);
                        TBaseBank b;
                        return col == 0 ? opAuswahlNr(h.fCode)
                             : col == 1 ? (OPLiesID(b, h.fBank_ID) ? b.LBezeichnung_1() : QString())
                                        : h.LBankkonto();
                    })
{
}

// On its own the list is not limited to one address; the Regel of the payee bank field does that.
// Codes can repeat between addresses, since the key is made of address and code.
TfmOPAdresseBankAuswahlB::TfmOPAdresseBankAuswahlB(QWidget* owner)
    : TfmOPAuswahlB(owner, "fmOPAdresseBankAuswahlB", QStringLiteral("Bankverbindungen"), TBaseAdresseBank::StaticClass(),
                    {{"Code", 60}, {"Bank", 200}, {"Bankkonto", 160}}, [](TRecord& r, int col) {
                        auto& a = static_cast<TBaseAdresseBank&>(r);
                        TBaseBank b;
                        return col == 0 ? opAuswahlNr(a.fCode)
                             : col == 1 ? (OPLiesID(b, a.fBank_ID) ? b.LBezeichnung_1() : QString())
                                        : a.LBankkonto();
                    })
{
}

TfmOPProjektAuswahlB::TfmOPProjektAuswahlB(QWidget* owner)
    : TfmOPAuswahlB(owner, "fmOPProjektAuswahlB", QStringLiteral("Projekte"), TBaseProjekt::StaticClass(),
                    {{"Nummer", 120}, {"Bezeichnung", 260}}, [](TRecord& r, int col) {
                        auto& p = static_cast<TBaseProjekt&>(r);
                        return col == 0 ? p.LNummer() : p.LBezeichnung();
                    })
{
}

TfmOPVertreterAuswahlB::TfmOPVertreterAuswahlB(QWidget* owner)
    : TfmOPAuswahlB(owner, "fmOPVertreterAuswahlB", QStringLiteral("Vertreter"), TBaseVertreter::StaticClass(),
                    {{"Code", 60}, {"Matchcode", 140}, {"Name", 220}}, [](TRecord& r, int col) {
                        auto& v = static_cast<TBaseVertreter&>(r);
                        return col == 0 ? opAuswahlNr(v.fCode) : col == 1 ? v.LMatchcode() : v.LName1();
                    })
{
}

// The first column uses the same combined text as OPMwstSammelkontoText gives elsewhere, the
// second the name of the G/L account, empty when that account cannot be read.
TfmOPMwstSammelkontoAuswahlB::TfmOPMwstSammelkontoAuswahlB(QWidget* owner)
    : TfmOPAuswahlB(owner, "fmOPMwstSammelkontoAuswahlB", QStringLiteral("Mwst-Sammelkonten"), TMwstSammelkonto::StaticClass(),
                    {{"Sammelkonto", 200}, {"Sachkonto", 200}}, [](TRecord& r, int col) {
                        auto& s = static_cast<TMwstSammelkonto&>(r);
                        TBaseSachkonto sk;
                        return col == 0 ? OPMwstSammelkontoText(s) : (OPLiesID(sk, s.fSachkonto_ID) ? sk.LBezeichnung() : QString());
                    })
{
}

// The code goes through QString::number and not opAuswahlNr, so a detail with code 0 shows "0"
// here instead of an empty cell.
TfmOPUVADetailAuswahlB::TfmOPUVADetailAuswahlB(QWidget* owner)
    : TfmOPAuswahlB(owner, "fmOPUVADetailAuswahlB", QStringLiteral("UVA-Details"), TBaseUVADetail::StaticClass(),
                    {{"Code", 60}, {"Bezeichnung", 360}}, [](TRecord& r, int col) {
                        auto& d = static_cast<TBaseUVADetail&>(r);
                        return col == 0 ? QString::number(d.fCode) : d.LBezeichnung();
                    })
{
}

// Cost centre codes are text, not numbers, and are shown without the blanks around them.
TfmOPKostenstelleAuswahlB::TfmOPKostenstelleAuswahlB(QWidget* owner)
    : TfmOPAuswahlB(owner, "fmOPKostenstelleAuswahlB", QStringLiteral("Kostenstellen"), TBaseKostenstelle::StaticClass(),
                    {{"Code", 100}, {"Bezeichnung", 320}}, [](TRecord& r, int col) {
                        auto& k = static_cast<TBaseKostenstelle&>(r);
                        return col == 0 ? k.LCode().trimmed() : k.LBezeichnung();
                    })
{
}

TfmOPProfitcenterAuswahlB::TfmOPProfitcenterAuswahlB(QWidget* owner)
    : TfmOPAuswahlB(owner, "fmOPProfitcenterAuswahlB", QStringLiteral("Profitcenter"), TBaseProfitcenter::StaticClass(),
                    {{"Code", 100}, {"Bezeichnung", 320}}, [](TRecord& r, int col) {
                        auto& p = static_cast<TBaseProfitcenter&>(r);
                        return col == 0 ? p.LCode().trimmed() : p.LBezeichnung();
                    })
{
}

// The account kind decides which of the two address ids counts; the other one is ignored even if
// it is filled. Callers treat 0 as no address.
int32_t OPKontoAdresse(int32_t kontoID)
{
    TBaseKonto k;
    if (!OPLiesID(k, kontoID))
        return 0;
    return k.LKontoart_Nr() == kaKundenkonto ? int32_t(k.fKunde_Adresse_ID)
         : k.LKontoart_Nr() == kaLieferantenkonto ? int32_t(k.fLieferant_Adresse_ID)
                                                  : 0;
}

// Nation and VAT area are taken from the codes in the record itself where present, and looked up
// by id only when those are empty or 0.
QString OPMwstSammelkontoText(TMwstSammelkonto& s)
{
    TBaseNation n;
    const QString nation = !s.LNation_Code().trimmed().isEmpty() ? s.LNation_Code().trimmed()
                         : OPLiesID(n, s.fNation_ID)            ? n.LCode().trimmed()
                                                                : QString();
    TBaseMwstBereich b;
    const int32_t bereich = s.fMwst_Bereich_Code != 0 ? s.fMwst_Bereich_Code : OPLiesID(b, s.fMwst_Bereich_ID) ? b.fCode : 0;
    TDDEnum* art = s.LSteuer_Art();
    TBaseSachkonto sk;
    // Empty parts stay in the list, so the positions are kept: nation DE, area 1, tax kind V and
    // account 1576 give "DE 1 V 1576", and without a tax kind two blanks follow the 1. An area
    // that cannot be found appears as 0.
    const QStringList teile = {nation, QString::number(bereich), art ? art->GetShort().trimmed() : QString(),
                               OPLiesID(sk, s.fSachkonto_ID) ? sk.LKtonr().trimmed() : QString()};
    return teile.join(QLatin1Char(' '));
}

// ---------------------------------------------------------------- the field

TOPAuswahlFeld::TOPAuswahlFeld(TMkSpeedEdit* edit, QLabel* name, Art art) : fEdit(edit), fName(name), fArt(std::move(art))
{
    // The handlers set here capture this, so the field must stay at its address and exist as long
    // as the edit can call them. Its owner holds it by unique_ptr for that reason.
    fEdit->onGetBrowseClass = [this](QObject*, TFormClass& cls) { cls = fArt.liste; };
    fEdit->onInitBrowser = [this](QObject*, TFormBaseBrowse* b) {
        // The list gets a call to erlaubt and not a copy of Regel, so a rule assigned after
        // construction, as TOPHeaderAuswahlFelder does, still takes effect.
        if (auto* liste = qobject_cast<TfmOPAuswahlB*>(b))
            liste->Filter = [this](TRecord& r) { return erlaubt(r); };
    };
    // Without a key the list starts at its first record.
    fEdit->onGetKey = [](QObject*, int8_t& keyNo, TKeyBuffer& key) {
        keyNo = 0;
        key = TKeyBuffer {};
    };
    fEdit->onSelect = TNotifyEvent(fEdit, fEdit, [this](QObject*) {
        // waehlen takes ownership of what it is given, while the selected record belongs to the
        // edit, hence the copy.
        if (fEdit->SelectRecord(srSelectCombo) && fEdit->SelectedRecord())
            waehlen(std::unique_ptr<TRecord>(fEdit->SelectedRecord()->CreateCopy()));
    });
    fEdit->OnExit = TNotifyEvent(fEdit, fEdit, [this](QObject*) { verlassen(); });
}

void TOPAuswahlFeld::Setzen(int32_t id)
{
    // An id whose record cannot be read ends as 0 with empty text, so fID does not keep an id that
    // failed to load. Regel is not asked here: a stored value that breaks the rule is still shown.
    auto rec = id != 0 && fArt.lesenID ? fArt.lesenID(id) : nullptr;
    fID = rec ? id : 0;
    fEdit->setText(rec ? fArt.code(*rec) : QString());
    fEdit->RememberText();
    if (fName)
        fName->setText(rec && fArt.name ? fArt.name(*rec) : QString());
}

// Reads the record afresh on each call and gives it to the caller; the field itself keeps only the
// id.
std::unique_ptr<TRecord> TOPAuswahlFeld::Record() const { return fID != 0 && fArt.lesenID ? fArt.lesenID(fID) : nullptr; }

void TOPAuswahlFeld::waehlen(std::unique_ptr<TRecord> rec)
{
    // Only the id of rec is used, as Setzen reads the record again by it. Geaendert is called only
    // if the id differs: going from 7 to 7 is silent, from 7 to 0 is reported.
    const int32_t vorher = fID;
    Setzen(rec ? fArt.id(*rec) : 0);
    if (fID != vorher && Geaendert)
        Geaendert();
}

void TOPAuswahlFeld::verlassen()
{
    const QString text = fEdit->text().trimmed();
    // Leaving an edit whose text still matches the chosen record ends here, with no lookup by code
    // and no list. Both sides are trimmed, so blanks alone make no change.
    auto shown = Record();
    if (shown && text == fArt.code(*shown).trimmed())
        return;
    if (text.isEmpty()) {
        waehlen(nullptr);
        return;
    }
    // A record that exists but breaks the rule is treated like an unknown code. This check is
    // needed because typing bypasses the filter of the list.
    auto rec = fArt.lesen ? fArt.lesen(text) : nullptr;
    if (rec && erlaubt(*rec)) {
        waehlen(std::move(rec));
        return;
    }
    // An unknown code: the list to choose from; Esc shows the record of before again.
    if (fEdit->SelectRecord(srSelectCombo) && fEdit->SelectedRecord())
        waehlen(std::unique_ptr<TRecord>(fEdit->SelectedRecord()->CreateCopy()));
    else
        Setzen(fID);
}

TOPAuswahlFeld::Art TOPAuswahlFeld::Hausbank()
{
    // Von supplies the list class, reading by id and the id itself; the functions below add what
    // differs per table: lookup by typed text, code and name.
    Art a = Von<TBaseHausbank>(TFormClass::Of<TfmOPHausbankAuswahlB>());
    a.lesen = [](const QString& t) -> std::unique_ptr<TRecord> {
        int32_t code = 0;
        if (!opAuswahlZahl(t, code))
            return nullptr;
        return opAuswahlKey<TBaseHausbank>([code](TBaseHausbank& h) { h.SetKeyCode(code); });
    };
    a.code = [](TRecord& r) { return opAuswahlNr(static_cast<TBaseHausbank&>(r).fCode); };
    a.name = [](TRecord& r) {
        auto& h = static_cast<TBaseHausbank&>(r);
        return opAuswahlBank(h.fBank_ID, h.LBankkonto());
    };
    return a;
}

TOPAuswahlFeld::Art TOPAuswahlFeld::AdresseBank(std::function<int32_t()> adresse)
{
    Art a = Von<TBaseAdresseBank>(TFormClass::Of<TfmOPAdresseBankAuswahlB>());
    a.lesen = [adresse](const QString& t) -> std::unique_ptr<TRecord> {
        int32_t code = 0;
        if (!opAuswahlZahl(t, code))
            return nullptr;
        // The address is asked for at lookup time, not when the field is built, so the same typed
        // code finds another bank connection once the form's account changes.
        const int32_t adr = adresse();
        return opAuswahlKey<TBaseAdresseBank>([code, adr](TBaseAdresseBank& b) { b.SetKeyCode(adr, code); });
    };
    a.code = [](TRecord& r) { return opAuswahlNr(static_cast<TBaseAdresseBank&>(r).fCode); };
    a.name = [](TRecord& r) {
        auto& b = static_cast<TBaseAdresseBank&>(r);
        return opAuswahlBank(b.fBank_ID, b.LBankkonto());
    };
    return a;
}

TOPAuswahlFeld::Art TOPAuswahlFeld::Projekt(std::function<int32_t()> konto)
{
    Art a = Von<TBaseProjekt>(TFormClass::Of<TfmOPProjektAuswahlB>());
    // No number check here, since project numbers are text. The account is part of the key, so a
    // number is only searched within the current account.
    a.lesen = [konto](const QString& t) {
        const int32_t k = konto();
        return opAuswahlKey<TBaseProjekt>([k, t](TBaseProjekt& p) { p.SetKeyNummer(k, t); });
    };
    a.code = [](TRecord& r) { return static_cast<TBaseProjekt&>(r).LNummer(); };
    a.name = [](TRecord& r) { return static_cast<TBaseProjekt&>(r).LBezeichnung(); };
    return a;
}

TOPAuswahlFeld::Art TOPAuswahlFeld::Vertreter()
{
    Art a = Von<TBaseVertreter>(TFormClass::Of<TfmOPVertreterAuswahlB>());
    a.lesen = [](const QString& t) -> std::unique_ptr<TRecord> {
        int32_t code = 0;
        if (!opAuswahlZahl(t, code))
            return nullptr;
        return opAuswahlKey<TBaseVertreter>([code](TBaseVertreter& v) { v.SetKeyCode(code); });
    };
    a.code = [](TRecord& r) { return opAuswahlNr(static_cast<TBaseVertreter&>(r).fCode); };
    a.name = [](TRecord& r) { return static_cast<TBaseVertreter&>(r).LMatchcode(); };
    return a;
}

// ---------------------------------------------------------------- the item's code fields

TOPHeaderAuswahlFelder::TOPHeaderAuswahlFelder(QWidget* parent, QFormLayout* form, QWidget* zusatzParent, QFormLayout* zusatz,
                                               std::function<int32_t()> konto)
    : fKonto(std::move(konto))
{
    // Builds one form row and its field. edit and feld are references to the members of this
    // class, so they are filled in place. The stretch of 1 gives the name label the width that the
    // edit, limited to 120, leaves over.
    auto zeile = [](QWidget* p, QFormLayout* f, const QString& caption, const char* name, TMkSpeedEdit*& edit,
                    std::unique_ptr<TOPAuswahlFeld>& feld, TOPAuswahlFeld::Art art) {
        edit = new TMkSpeedEdit(p);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setMaximumWidth(120);
        auto* name_ = new QLabel(p);
        // The label's object name swaps the two-letter prefix: "edHausbank" becomes "lbHausbank".
        name_->setObjectName(QStringLiteral("lb") + QString::fromLatin1(name).mid(2));
        auto* box = new QHBoxLayout;
        box->addWidget(edit);
        box->addWidget(name_, 1);
        auto* l = new QLabel(caption, p);
        l->setBuddy(edit);
        f->addRow(l, box);
        feld = std::make_unique<TOPAuswahlFeld>(edit, name_, std::move(art));
    };
    // The address whose bank connections the payee bank is chosen from.
    auto adresse = [this] { return OPKontoAdresse(fKonto()); };
    zeile(parent, form, QStringLiteral("&Hausbank:"), "edHausbank", edHausbank, Hausbank, TOPAuswahlFeld::Hausbank());
    zeile(parent, form, QStringLiteral("&Empfängerbank:"), "edAdresse_Bank", edAdresse_Bank, AdresseBank,
          TOPAuswahlFeld::AdresseBank(adresse));
    // The rule reads the account again for each record it tests, so list and typed codes follow
    // the account the form shows at that moment.
    AdresseBank->Regel = [adresse](TRecord& r) { return static_cast<TBaseAdresseBank&>(r).fAdresse_ID == adresse(); };
    zeile(parent, form, QStringLiteral("&Projekt:"), "edProjekt", edProjekt, Projekt, TOPAuswahlFeld::Projekt(fKonto));
    Projekt->Regel = [this](TRecord& r) { return static_cast<TBaseProjekt&>(r).fKonto_ID == fKonto(); };
    zeile(zusatzParent, zusatz, QStringLiteral("Vertreter 1:"), "edVertreter1", edVertreter[0], Vertreter[0],
          TOPAuswahlFeld::Vertreter());
    zeile(zusatzParent, zusatz, QStringLiteral("Vertreter 2:"), "edVertreter2", edVertreter[1], Vertreter[1],
          TOPAuswahlFeld::Vertreter());
    // The fields forward to this object's Geaendert, which is tested at call time; the form may
    // therefore set it after construction or leave it empty.
    for (auto* f : {Hausbank.get(), AdresseBank.get(), Projekt.get(), Vertreter[0].get(), Vertreter[1].get()})
        f->Geaendert = [this] {
            if (Geaendert)
                Geaendert();
        };
}

TOPHeaderAuswahlFelder::~TOPHeaderAuswahlFelder() = default;

// Setzen reports nothing, so loading an item does not count as a change by the user.
void TOPHeaderAuswahlFelder::Laden(const TOPHeader& oph)
{
    Hausbank->Setzen(oph.fHausbank_ID);
    AdresseBank->Setzen(oph.fAdresse_Bank_ID);
    Projekt->Setzen(oph.fProjekt_ID);
    Vertreter[0]->Setzen(oph.fVertreter_1_ID);
    Vertreter[1]->Setzen(oph.fVertreter_2_ID);
}

void TOPHeaderAuswahlFelder::Schreiben(TOPHeader& oph) const
{
    oph.fHausbank_ID = Hausbank->ID();
    oph.fAdresse_Bank_ID = AdresseBank->ID();
    // The project is kept by id and, for the item's keys, by its number.
    auto p = Projekt->Record();
    // If the chosen project can no longer be read at saving, id and number are cleared together,
    // so the two cannot name different projects.
    oph.fProjekt_ID = p ? Projekt->ID() : 0;
    oph.SProjektnummer(p ? static_cast<TBaseProjekt&>(*p).LNummer() : QString());
    oph.fVertreter_1_ID = Vertreter[0]->ID();
    oph.fVertreter_2_ID = Vertreter[1]->ID();
}

TOPArtenListen::TOPArtenListen(QComboBox* kuZahlart, QComboBox* liZahlart, QComboBox* mahnsperre)
    : fKU_Zahlart(kuZahlart), fLI_Zahlart(liZahlart), fMahnsperre(mahnsperre)
{
}

void TOPArtenListen::Laden(TOPHeader& oph) const
{
    // The count of the first list stands for all three, which are filled together; later calls
    // only set the selection.
    if (fKU_Zahlart->count() == 0) {
        fKU_Zahlart->addItems(opAuswahlArten(int(zkEinzug) + 1, [](TBaseOPHeader& t, int i) {
            t.SKU_Zahlart_Nr(TKUZahlart(i));
            return t.fKU_Zahlart_ID;
        }));
        fLI_Zahlart->addItems(opAuswahlArten(int(zlEinzug) + 1, [](TBaseOPHeader& t, int i) {
            t.SLI_Zahlart_Nr(TLIZahlart(i));
            return t.fLI_Zahlart_ID;
        }));
        for (const char* s : kOPAuswahlMahnsperren)
            fMahnsperre->addItem(QString::fromUtf8(s));
    }
    // An id of -1 means that no kind is stored and leaves the box without a selection, which
    // Schreiben then skips. Otherwise the enumeration value is the index.
    fKU_Zahlart->setCurrentIndex(oph.fKU_Zahlart_ID == -1 ? -1 : int(oph.LKU_Zahlart_Nr()));
    fLI_Zahlart->setCurrentIndex(oph.fLI_Zahlart_ID == -1 ? -1 : int(oph.LLI_Zahlart_Nr()));
    const int ms = int(oph.LMahnsperre_Nr());
    // A block outside the list is shown as msKeineSperre and is stored as such by the next
    // Schreiben.
    fMahnsperre->setCurrentIndex(ms >= 0 && ms < fMahnsperre->count() ? ms : int(msKeineSperre));
}

void TOPArtenListen::Schreiben(TOPHeader& oph) const
{
    if (fKU_Zahlart->currentIndex() >= 0)
        oph.SKU_Zahlart_Nr(TKUZahlart(fKU_Zahlart->currentIndex()));
    if (fLI_Zahlart->currentIndex() >= 0)
        oph.SLI_Zahlart_Nr(TLIZahlart(fLI_Zahlart->currentIndex()));
    // Written without a test for a selection, unlike the payment kinds, so Laden has to run before
    // this method.
    oph.SMahnsperre_Nr(TMahnsperre(fMahnsperre->currentIndex()));
}
