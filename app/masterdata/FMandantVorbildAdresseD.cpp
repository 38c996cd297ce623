/*
 * Edits the client's model record in a form with tabs and copies its print settings to existing
 * customers or vendors. The relation fields are driven by two tables joined by name: one places a
 * field on its tab, the other reads, writes and creates the record behind it. Load moves the
 * record into the controls, and Validate checks the controls and moves them back. The transfer
 * reads the shared mandantVorbild and not the controls, so a save and a reload have to come before
 * it. Relations are typed as codes and looked up again in Validate, since the controls keep no
 * record IDs.
 */
#include "app/masterdata/FMandantVorbildAdresseD.h"

#include "datamodel/services/InTransaction.h"
#include "datamodel/services/SharedMandantKlVorbild.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/forms/UiServices.h"
#include "base/records/SSMkAccPB.h"
#include "base/values/Validators.h"
#include "platform/WaitIndicator.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

#include <memory>

namespace {

// A relation of the model: its name, the tab it stands on, its caption, and how it is found.
struct TVbBezug {
    // Joins this entry to the one in vbZugriffe and also forms the object names: AdresseNation
    // gives edAdresseNation for the field and lbAdresseNation for the label.
    const char* name;
    // Used directly as the index into the constructor's seiten array, so a new value needs a tab
    // at that position.
    int seite; // 0 address, 1 customer, 2 vendor
    const char* caption;
    // Compared with the record's Fuer_Kunde property in vbSuche; with -1 that property is not
    // looked at.
    int kundenhaelfte; // 1 customer half, 0 vendor half, -1 a table without halves
};

// The order matters: the constructor fills Bezuege in the same order, and both the field handler
// and Validate use one index for the two lists. The first entry is also the field that gets the
// focus.
const TVbBezug vbBezuege[] = {
    {"AdresseNation", 0, "&Nation:", -1},
    {"KundeBereich", 1, "&Bereich:", 1},
    {"KundeZahlungsbed", 1, "Zahlungs&bedingung:", 1},
    {"KundeLieferbed", 1, "&Lieferbedingung:", 1},
    {"KundeBranche", 1, "B&ranche:", 1},
    {"KundeGebiet", 1, "&Gebiet:", 1},
    {"KundeGruppe", 1, "G&ruppe:", 1},
    {"KundeVersandart", 1, "&Versandart:", 1},
    {"KundeZahlungseingang", 1, "&Zahlgruppe:", 1},
    {"LieferantBereich", 2, "&Bereich:", 0},
    {"LieferantZahlungsbed", 2, "Zahlungs&bedingung:", 0},
    {"LieferantLieferbed", 2, "&Lieferbedingung:", 0},
    {"LieferantBranche", 2, "B&ranche:", 0},
    {"LieferantGebiet", 2, "&Gebiet:", 0},
    {"LieferantGruppe", 2, "G&ruppe:", 0},
    {"LieferantVersandart", 2, "&Versandart:", 0},
    {"LieferantZahlungsausgang", 2, "&Zahlgruppe", 0},
};

// The model's accessors of a relation, and a fresh record of its table.
struct TVbZugriff {
    // The same spelling as in vbBezuege; a name found in one table but not in the other leaves its
    // field without a relation.
    const char* name;
    TRecord* (*lesen)(TMandantVorbildRec&);
    void (*setzen)(TMandantVorbildRec&, TRecord*);
    // The caller owns the record returned; vbSuche puts it into a unique_ptr at once.
    TRecord* (*neu)();
};

// One entry per relation listed by QK_VORBILD_STAMM. The macro pastes L and S before the name to
// reach the getter and the setter, so the lambdas need no captures and convert to plain function
// pointers.
const TVbZugriff vbZugriffe[] = {
#define QK_VB_ZUGRIFF(Name, Cls, Off)                                                                                      \
    {#Name, [](TMandantVorbildRec& v) -> TRecord* { return v.L##Name(); }, [](TMandantVorbildRec& v, TRecord* r) { v.S##Name(r); }, \
     []() -> TRecord* { return new Cls; }},
    QK_VORBILD_STAMM(QK_VB_ZUGRIFF)
#undef QK_VB_ZUGRIFF
};

// Linear search by exact, case-sensitive name. Null means the name has no accessors: vbSuche then
// finds nothing, Load shows an empty field and Validate leaves the relation alone.
const TVbZugriff* vbZugriff(const char* name)
{
    for (const TVbZugriff& z : vbZugriffe)
        if (qstrcmp(z.name, name) == 0)
            return &z;
    return nullptr;
}

// Looks the property up at run time, so one set of helpers serves record classes that have no
// common fields. Null for a null record as well as for a class without that published property,
// which the callers test in one go.
const TPropInfo* vbProp(TRecord* r, const char* name) { return r ? GetPublishedPropInfo(r->ClassType(), QString::fromLatin1(name)) : nullptr; }

// The code a record is typed as ("Code", a number or a text).
QString vbCode(TRecord* r)
{
    const TPropInfo* pi = vbProp(r, "Code");
    if (!pi)
        return QString();
    // A numeric code is compared as its plain decimal text: a stored 7 becomes "7", so a typed "7"
    // matches and a typed "007" does not.
    if (pi->PropType && (pi->PropType->Kind == tkInteger || pi->PropType->Kind == tkInt64))
        return QString::number(GetOrdProp(TInstance(r), pi));
    return GetStrProp(TInstance(r), pi).trimmed();
}

// Empty when the record is null or its class has no Bezeichnung, so the label beside the field is
// simply blank.
QString vbName(TRecord* r)
{
    const TPropInfo* pi = vbProp(r, "Bezeichnung");
    return pi ? GetStrProp(TInstance(r), pi).trimmed() : QString();
}

// 0 stands for "no record", both for a null pointer and for a class without an ID; Load and the
// transfer rely on that.
int32_t vbID(TRecord* r)
{
    const TPropInfo* pi = vbProp(r, "ID");
    return pi ? int32_t(GetOrdProp(TInstance(r), pi)) : 0;
}

// The record of the relation's table with the typed code (in the half of the relation).
std::unique_ptr<TRecord> vbSuche(const TVbZugriff* z, const QString& code, int kundenhaelfte)
{
    // An empty code ends here without reading the table. The result is null both for this case and
    // for a code no record carries, so callers cannot tell the two apart.
    if (!z || code.trimmed().isEmpty())
        return nullptr;
    std::unique_ptr<TRecord> r(z->neu());
    r->GetPB()->SetStatusFilter({9});
    // Walks the table from its first record until the status is no longer 0. The code is compared
    // as text and no key is used, so the cost grows with the size of the table.
    for (r->GetPB()->First(); r->GetPB()->status() == 0; r->GetPB()->Next()) {
        if (vbCode(r.get()).compare(code.trimmed(), Qt::CaseInsensitive) != 0)
            continue;
        // Customer and vendor entries share a table, and the same code may stand in both halves.
        // For a vendor relation (0), a record with Fuer_Kunde set gives true != false and is
        // skipped; the search then goes on to the vendor's record.
        if (kundenhaelfte >= 0)
            if (const TPropInfo* pi = vbProp(r.get(), "Fuer_Kunde"); pi && (GetOrdProp(TInstance(r.get()), pi) != 0) != (kundenhaelfte == 1))
                continue;
        // The hit is assigned to a record of its own, because r is the one the walk reads into and
        // ends with this function.
        std::unique_ptr<TRecord> treffer(z->neu());
        treffer->Assign(r.get());
        return treffer;
    }
    return nullptr;
}

// The empty entry always comes first, which vbNr and vbNrSetzen depend on. The order of texte is
// therefore the order of the stored ordinals.
QComboBox* vbAuswahl(QWidget* parent, const char* name, const QStringList& texte)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->addItem(QString());
    c->addItems(texte);
    return c;
}

// A choice shows the stored ordinal shifted by one: the empty first entry is "none".
int vbNr(QComboBox* c) { return c->currentIndex() - 1; }
// The reverse of vbNr: -1 selects index 0, the empty entry, and ordinal 2 selects index 3.
void vbNrSetzen(QComboBox* c, int32_t nr) { c->setCurrentIndex(nr < 0 ? 0 : nr + 1); }

// The stored copy counts hold one signed byte: the controls offer no more than they keep.
constexpr int vbMaxAnzahl = 127;

// Shared by the customer and the vendor print rows. The position is the stored ordinal: Drucker 0,
// Fax 1, E-Mail 2.
const QStringList vbMedien {QStringLiteral("Drucker"), QStringLiteral("Fax"), QStringLiteral("E-Mail")};

} // namespace

// Builds the tabs, then the relation rows from vbBezuege, then the choices and print rows that
// have controls of their own. Values are not filled in here; that is left to Load.
TfmMandantVorbildAdresseD::TfmMandantVorbildAdresseD(QWidget* owner) : TFormCustomDetail(owner)
{
    setObjectName(QStringLiteral("fmMandantVorbildAdresseD"));
    setWindowTitle(QStringLiteral("Vorbildadresse"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TMandantVorbildRec::StaticClass());
    auto* vl = new QVBoxLayout(pnClient);
    pcVorbild = new QTabWidget(pnClient);
    pcVorbild->setObjectName(QStringLiteral("pcVorbild"));
    vl->addWidget(pcVorbild);
    // Positions 0 to 2 correspond to TVbBezug::seite; 3 and 4 are the print settings of customers
    // and vendors.
    QFormLayout* seiten[5];
    for (int i = 0; i < 5; ++i) {
        auto* w = new QWidget(pcVorbild);
        pcVorbild->addTab(w, QStringList {QStringLiteral("Adresse"), QStringLiteral("Kunde"), QStringLiteral("Lieferant"),
                                          QStringLiteral("KU Ausdrucke"), QStringLiteral("LI Ausdrucke")}[i]);
        seiten[i] = new QFormLayout(w);
    }
    for (const TVbBezug& b : vbBezuege) {
        QWidget* p = seiten[b.seite]->parentWidget();
        auto* e = new TMkEdit(p);
        e->setObjectName(QStringLiteral("ed") + QString::fromLatin1(b.name));
        auto* l = new QLabel(p);
        l->setObjectName(QStringLiteral("lb") + QString::fromLatin1(b.name));
        auto* c = new QLabel(QString::fromUtf8(b.caption), p);
        c->setBuddy(e);
        seiten[b.seite]->addRow(c, e);
        seiten[b.seite]->addRow(QString(), l);
        Bezuege.push_back({b.name, e, l});
        // The handler captures the position and not a pointer into Bezuege, because the push_back
        // calls still to come can move the elements of the vector.
        const int index = int(Bezuege.size()) - 1;
        // Leaving the field resolves it; an empty field clears the relation.
        connect(e, &QLineEdit::editingFinished, this, [this, index] {
            const TVbBezug& def = vbBezuege[index];
            // The lookup uses the text as it stands when the field is left, in the half that
            // belongs to the relation.
            const auto r = vbSuche(vbZugriff(def.name), Bezuege[size_t(index)].edit->text(), def.kundenhaelfte);
            // Only the label changes here. The relation in the record is set in Validate, so an
            // unknown code first shows as a blank name.
            Bezuege[size_t(index)].label->setText(r ? vbName(r.get()) : QString());
        });
    }
    QWidget* ku = seiten[1]->parentWidget();
    // The position of each text is the stored ordinal, so entries must not be reordered or
    // inserted in between. Customers and vendors have different lists: Nachnahme is 3 here and 2
    // in the vendor's list.
    cbKundeZahlart = vbAuswahl(ku, "cbKundeZahlart", {QStringLiteral("Ohne Zahlungsverkehr"), QStringLiteral("Lastschrift/SEPA B2B (2 Tage)"),
                                                      QStringLiteral("Posteinzug"), QStringLiteral("Nachnahme"), QStringLiteral("Barzahlung"),
                                                      QStringLiteral("Einzieher/SEPA CORE (56 Tage)")});
    seiten[1]->addRow(QStringLiteral("&Zahlart:"), cbKundeZahlart);
    // Not a check box, because the choice has three states: empty, Nein (0) and Ja (1). Validate
    // refuses the empty one.
    cbKundeLiefersperre = vbAuswahl(ku, "cbKundeLiefersperre", {QStringLiteral("Nein"), QStringLiteral("Ja")});
    seiten[1]->addRow(QStringLiteral("Liefersperre:"), cbKundeLiefersperre);
    cbKundeEinziehungssperre = new QCheckBox(QStringLiteral("&Einziehungssperre"), ku);
    cbKundeEinziehungssperre->setObjectName(QStringLiteral("cbKundeEinziehungssperre"));
    seiten[1]->addRow(QString(), cbKundeEinziehungssperre);
    QWidget* li = seiten[2]->parentWidget();
    // This list has its own numbering: Überweisung is 4 and Scheck is 5, whereas 4 and 5 on the
    // customer's side are Barzahlung and Einzieher.
    cbLieferantZahlart = vbAuswahl(li, "cbLieferantZahlart", {QStringLiteral("Ohne Zahlungsverkehr"), QStringLiteral("Lastschrift/SEPA B2B (2 Tage)"),
                                                              QStringLiteral("Nachnahme"), QStringLiteral("Barzahlung"), QStringLiteral("Überweisung"),
                                                              QStringLiteral("Scheck"), QStringLiteral("Einzieher/SEPA CORE (56 Tage)")});
    seiten[2]->addRow(QStringLiteral("&Zahlart:"), cbLieferantZahlart);
    cbLieferantSpesenZuLasten = vbAuswahl(li, "cbLieferantSpesenZuLasten", {QStringLiteral("Auftraggeber und Begünstigter"),
                                                                            QStringLiteral("Auftraggeber"), QStringLiteral("Begünstigter")});
    seiten[2]->addRow(QStringLiteral("&Spesen (Ausland):"), cbLieferantSpesenZuLasten);
    cbLieferantUeberweisungssperre = new QCheckBox(QStringLiteral("&Überweisungssperre"), li);
    cbLieferantUeberweisungssperre->setObjectName(QStringLiteral("cbLieferantUeberweisungssperre"));
    cbLieferantEinkaufsperre = new QCheckBox(QStringLiteral("&Einkaufsperre"), li);
    cbLieferantEinkaufsperre->setObjectName(QStringLiteral("cbLieferantEinkaufsperre"));
    seiten[2]->addRow(QString(), cbLieferantUeberweisungssperre);
    seiten[2]->addRow(QString(), cbLieferantEinkaufsperre);
    // The order fixes the meaning of the index in seKundeDruckanz and cbKundeAusgabe. Load and
    // Validate list the record's fields in this same order.
    const char* const kuArten[5] = {"Angebot", "Auftrag", "Lieferschein", "Rechnung", "Mahnung"};
    for (int i = 0; i < 5; ++i) {
        QWidget* p = seiten[3]->parentWidget();
        auto* zeile = new QHBoxLayout;
        seKundeDruckanz[i] = new QSpinBox(p);
        seKundeDruckanz[i]->setObjectName(QStringLiteral("seKundeDruckanz_%1").arg(i + 1));
        // The range keeps the later cast to int8_t lossless and rules out 0 copies.
        seKundeDruckanz[i]->setRange(1, vbMaxAnzahl);
        // The temporary byte array lives until the end of this statement, which is enough because
        // vbAuswahl turns the name into a QString before it returns.
        cbKundeAusgabe[i] = vbAuswahl(p, QStringLiteral("cbKundeAusgabe_%1").arg(i + 1).toLatin1().constData(), vbMedien);
        zeile->addWidget(seKundeDruckanz[i]);
        zeile->addWidget(cbKundeAusgabe[i]);
        // The dunning letter hands on nothing of its own here.
        if (i < 4) {
            nbUebertragen[i] = new QPushButton(QStringLiteral("Übertragen"), p);
            nbUebertragen[i]->setObjectName(QStringLiteral("nbDruck%1Uebertragen").arg(QString::fromLatin1(kuArten[i])));
            zeile->addWidget(nbUebertragen[i]);
            // The loop index starts at 0, the document kind at 1: the button beside Rechnung has i
            // = 3 and passes 4.
            ConnectGuarded(nbUebertragen[i], &QPushButton::clicked, [this, i] { UebertragenClick(true, i + 1); });
        }
        seiten[3]->addRow(QString::fromLatin1(kuArten[i]) + u':', zeile);
    }
    const char* const liArten[2] = {"Anfrage", "Bestellung"};
    for (int i = 0; i < 2; ++i) {
        QWidget* p = seiten[4]->parentWidget();
        auto* zeile = new QHBoxLayout;
        seLieferantDruckanz[i] = new QSpinBox(p);
        seLieferantDruckanz[i]->setObjectName(QStringLiteral("seLieferantDruckanz_%1").arg(i + 1));
        seLieferantDruckanz[i]->setRange(1, vbMaxAnzahl);
        cbLieferantAusgabe[i] = vbAuswahl(p, QStringLiteral("cbLieferantAusgabe_%1").arg(i + 1).toLatin1().constData(), vbMedien);
        zeile->addWidget(seLieferantDruckanz[i]);
        zeile->addWidget(cbLieferantAusgabe[i]);
        seiten[4]->addRow(QString::fromLatin1(liArten[i]) + u':', zeile);
    }
    nbDelete->hide();
    // The focus goes to the first relation, the nation on the address tab, for a new model as for
    // an existing one. This needs vbBezuege to hold at least one entry.
    activeControls->activeAtNew = Bezuege.front().edit;
    activeControls->activeAtChange = Bezuege.front().edit;
}

TfmMandantVorbildAdresseD::~TfmMandantVorbildAdresseD() = default;

// The cast fits because the constructor sets TMandantVorbildRec as the record class of the data
// source.
TMandantVorbildRec* TfmMandantVorbildAdresseD::Vorbild() const { return static_cast<TMandantVorbildRec*>(dsDataSource->GetDataRec()); }

// Finds a relation's edit field by its name in vbBezuege, for example "KundeGruppe"; null when
// there is no such relation.
TMkEdit* TfmMandantVorbildAdresseD::Bezug(const char* name) const
{
    for (const TBezug& b : Bezuege)
        if (qstrcmp(b.name, name) == 0)
            return b.edit;
    return nullptr;
}

// Fills the controls from the record by hand, since they are not bound to its fields. The base
// class loads first, because Vorbild() is read right after it.
void TfmMandantVorbildAdresseD::Load()
{
    TFormCustomDetail::Load();
    TMandantVorbildRec* v = Vorbild();
    // A new model is the client settings row of its kind.
    if (mode() < dmChange)
        v->SetKey();
    for (TBezug& b : Bezuege) {
        const TVbZugriff* z = vbZugriff(b.name);
        TRecord* r = z ? z->lesen(*v) : nullptr;
        // A relation can hand out a record object with ID 0; that counts as empty, just like null.
        const bool da = r && vbID(r) != 0;
        b.edit->setText(da ? vbCode(r) : QString());
        b.label->setText(da ? vbName(r) : QString());
    }
    // The ordinal alone cannot show "nothing chosen", because 0 is a valid choice. The ID decides:
    // with ID 0 the empty entry is shown, otherwise the ordinal.
    vbNrSetzen(cbKundeZahlart, v->LKundeZahlart_ID() ? v->LKundeZahlart_Nr() : -1);
    vbNrSetzen(cbKundeLiefersperre, v->LKundeLiefersperre_ID() ? v->LKundeLiefersperre_Nr() : -1);
    vbNrSetzen(cbLieferantZahlart, v->LLieferantZahlart_ID() ? v->LLieferantZahlart_Nr() : -1);
    vbNrSetzen(cbLieferantSpesenZuLasten, v->LLieferantSpesenZuLasten_ID() ? v->LLieferantSpesenZuLasten_Nr() : -1);
    cbKundeEinziehungssperre->setChecked(v->LKundeEinziehungssperre());
    cbLieferantUeberweisungssperre->setChecked(v->LLieferantUeberweisungssperre());
    cbLieferantEinkaufsperre->setChecked(v->LLieferantEinkaufsperre());
    // Copied into arrays in the order of kuArten, so the loop below can pair them with the
    // controls by index.
    const int8_t kuAnz[5] = {v->LKundeDruckanz_Angebot(), v->LKundeDruckanz_Auftrag(), v->LKundeDruckanz_Liefersch(),
                             v->LKundeDruckanz_Rechnung(), v->LKundeDruckanz_Mahnung()};
    // Each pair holds the ID, which tells whether a medium is set, and then the ordinal to show.
    const int32_t kuMed[5][2] = {{v->LKundeAusgabe_Angebot_ID(), v->LKundeAusgabe_Angebot_Nr()},
                                 {v->LKundeAusgabe_Auftrag_ID(), v->LKundeAusgabe_Auftrag_Nr()},
                                 {v->LKundeAusgabe_Liefersch_ID(), v->LKundeAusgabe_Liefersch_Nr()},
                                 {v->LKundeAusgabe_Rechnung_ID(), v->LKundeAusgabe_Rechnung_Nr()},
                                 {v->LKundeAusgabe_Mahnung_ID(), v->LKundeAusgabe_Mahnung_Nr()}};
    for (int i = 0; i < 5; ++i) {
        // A count of 0 or less lies outside the spin box range and is shown as 1. Saving then
        // stores that 1.
        seKundeDruckanz[i]->setValue(kuAnz[i] > 0 ? kuAnz[i] : 1);
        vbNrSetzen(cbKundeAusgabe[i], kuMed[i][0] ? kuMed[i][1] : -1);
    }
    const int8_t liAnz[2] = {v->LLieferantDruckanz_Anfrage(), v->LLieferantDruckanz_Bestellung()};
    const int32_t liMed[2][2] = {{v->LLieferantAusgabe_Anfrage_ID(), v->LLieferantAusgabe_Anfrage_Nr()},
                                 {v->LLieferantAusgabe_Bestellung_ID(), v->LLieferantAusgabe_Bestellung_Nr()}};
    for (int i = 0; i < 2; ++i) {
        seLieferantDruckanz[i]->setValue(liAnz[i] > 0 ? liAnz[i] : 1);
        vbNrSetzen(cbLieferantAusgabe[i], liMed[i][0] ? liMed[i][1] : -1);
    }
}

// The mandatory choices are checked before the record is touched, so a violation leaves it as it
// was. After that the controls are written into the record field by field, in the same order of
// document kinds as in Load.
void TfmMandantVorbildAdresseD::Validate()
{
    const std::pair<QComboBox*, const char*> pflicht[] = {
        {cbKundeLiefersperre, "Kunde Liefersperre darf nicht Leer sein!"},
        {cbKundeZahlart, "Kunde Zahlart darf nicht Leer sein!"},
        {cbLieferantZahlart, "Lieferant Zahlart darf nicht Leer sein!"},
        {cbLieferantSpesenZuLasten, "Lieferant Spesen zu Lasten darf nicht Leer sein!"},
    };
    // The first empty choice ends the check, so the user sees one message at a time. The control
    // goes along with the error.
    for (const auto& [c, text] : pflicht)
        if (vbNr(c) < 0)
            EValidationViolation::CreateAndRaise(QString::fromUtf8(text), 0, c);
    TMandantVorbildRec* v = Vorbild();
    v->SetKey();
    // Bezuege[i] and vbBezuege[i] describe the same relation because the constructor filled one
    // from the other in order.
    for (size_t i = 0; i < Bezuege.size(); ++i) {
        const TVbBezug& def = vbBezuege[i];
        const TVbZugriff* z = vbZugriff(def.name);
        if (!z)
            continue;
        // Looked up again from the text, since the field handler kept only the name for the label.
        // The record found lives until the end of this pass of the loop.
        const auto r = vbSuche(z, Bezuege[i].edit->text(), def.kundenhaelfte);
        // A field left empty clears the relation.
        z->setzen(*v, r.get());
    }
    // No lower limit is needed for these four ordinals: the check above has already turned away
    // -1.
    v->SKundeZahlart_Nr(vbNr(cbKundeZahlart));
    v->SKundeLiefersperre_Nr(vbNr(cbKundeLiefersperre));
    v->SLieferantZahlart_Nr(vbNr(cbLieferantZahlart));
    v->SLieferantSpesenZuLasten_Nr(vbNr(cbLieferantSpesenZuLasten));
    v->SKundeEinziehungssperre(cbKundeEinziehungssperre->isChecked());
    v->SLieferantUeberweisungssperre(cbLieferantUeberweisungssperre->isChecked());
    v->SLieferantEinkaufsperre(cbLieferantEinkaufsperre->isChecked());
    v->SKundeDruckanz_Angebot(int8_t(seKundeDruckanz[0]->value()));
    v->SKundeDruckanz_Auftrag(int8_t(seKundeDruckanz[1]->value()));
    v->SKundeDruckanz_Liefersch(int8_t(seKundeDruckanz[2]->value()));
    v->SKundeDruckanz_Rechnung(int8_t(seKundeDruckanz[3]->value()));
    v->SKundeDruckanz_Mahnung(int8_t(seKundeDruckanz[4]->value()));
    // The medium is not mandatory. An empty choice gives -1 and is stored as 0, which is Drucker
    // in vbMedien.
    v->SKundeAusgabe_Angebot_Nr(std::max(0, vbNr(cbKundeAusgabe[0])));
    v->SKundeAusgabe_Auftrag_Nr(std::max(0, vbNr(cbKundeAusgabe[1])));
    v->SKundeAusgabe_Liefersch_Nr(std::max(0, vbNr(cbKundeAusgabe[2])));
    v->SKundeAusgabe_Rechnung_Nr(std::max(0, vbNr(cbKundeAusgabe[3])));
    v->SKundeAusgabe_Mahnung_Nr(std::max(0, vbNr(cbKundeAusgabe[4])));
    v->SLieferantDruckanz_Anfrage(int8_t(seLieferantDruckanz[0]->value()));
    v->SLieferantDruckanz_Bestellung(int8_t(seLieferantDruckanz[1]->value()));
    v->SLieferantAusgabe_Anfrage_Nr(std::max(0, vbNr(cbLieferantAusgabe[0])));
    v->SLieferantAusgabe_Bestellung_Nr(std::max(0, vbNr(cbLieferantAusgabe[1])));
}

void TfmMandantVorbildAdresseD::Save()
{
    // Nothing is written in the read-only mode.
    if (glbReadOnlyMode)
        return;
    TFormCustomDetail::Save();
}

// Opens the form modally and returns its result. The form is owned here and destroyed on return.
int TfmMandantVorbildAdresseD::Zeigen()
{
    std::unique_ptr<TfmMandantVorbildAdresseD> d(TFormBaseDetail::CreateForParent<TfmMandantVorbildAdresseD>(nullptr, nullptr));
    int8_t k = 0;
    // The key number and buffer used for this query are given to the form as well, so that it
    // opens on the settings row asked for here.
    const bool da = TMandanteinstellungen::GetEinstellungExists(k, d->keyBuffer, seVorbild, QString());
    d->keyNo = uint8_t(k);
    const int ergebnis = d->ShowData(da ? dmChange : dmNewAndGoBack);
    // The shared model is reloaded after OK, so that later readers see what was saved. It may be
    // null, in which case there is nothing to refresh.
    if (ergebnis == mrOk && mandantVorbild)
        mandantVorbild->NeuLaden();
    return ergebnis;
}

// Works in two passes: it collects the address IDs first and then updates record by record. The
// walk over the table is thus finished before the first update. Without a shared model nothing
// happens.
void TfmMandantVorbildAdresseD::Uebertragen(bool kunden, int art, TUebertragung was)
{
    if (!mandantVorbild)
        return;
    const TMandantVorbild& v = *mandantVorbild;
    TWaitScope warten;
    std::vector<int32_t> ids;
    if (kunden) {
        TBaseKunde k;
        k.GetPB()->SetStatusFilter({9});
        for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
            ids.push_back(k.fAdresse_ID);
    } else {
        TBaseLieferant l;
        l.GetPB()->SetStatusFilter({9});
        for (l.GetPB()->First(); l.GetPB()->status() == 0; l.GetPB()->Next())
            ids.push_back(l.fAdresse_ID);
    }
    // A form that is not set in the model becomes 0, so handing on the form also clears it in the
    // target.
    auto formID = [](TRecord* f) { return f ? vbID(f) : 0; };
    for (int32_t id : ids) {
        WaitIndicator().InfoLazy(QStringLiteral("Druckanzahl übertragen"), 0);
        // Each record in its own transaction: what was written before an error stays.
        RunInTransaction([&] {
            if (kunden) {
                TBaseKunde k;
                k.SetKeyAdresseID(id);
                k.GetPB()->Get(5);
                // One row per document kind ties the three target fields of k to the model's
                // values. The pointers refer to the k of this pass, so the table is built anew for
                // every customer.
                struct {
                    decltype(k.fDruckanz_Angebot)* anz;
                    decltype(k.fAusgabe_Angebot_ID)* med;
                    decltype(k.fAngebot_Formular_ID)* form;
                    int8_t vAnz;
                    int32_t vMed;
                    int32_t vForm;
                } const arten[5] = {
                    {&k.fDruckanz_Angebot, &k.fAusgabe_Angebot_ID, &k.fAngebot_Formular_ID, v.KundeDruckanz_Angebot(), v.KundeAusgabe_Angebot_ID(), formID(v.KundeAngebotsformular())},
                    {&k.fDruckanz_Auftrag, &k.fAusgabe_Auftrag_ID, &k.fAuftrag_Formular_ID, v.KundeDruckanz_Auftrag(), v.KundeAusgabe_Auftrag_ID(), formID(v.KundeAuftragsformular())},
                    {&k.fDruckanz_Liefersch, &k.fAusgabe_Liefersch_ID, &k.fLiefers_Formular_ID, v.KundeDruckanz_Liefersch(), v.KundeAusgabe_Liefersch_ID(), formID(v.KundeLieferscheinformular())},
                    {&k.fDruckanz_Rechnung, &k.fAusgabe_Rechnung_ID, &k.fRechnung_Formular_ID, v.KundeDruckanz_Rechnung(), v.KundeAusgabe_Rechnung_ID(), formID(v.KundeRechnungsformular())},
                    {&k.fDruckanz_Mahnung, &k.fAusgabe_Mahnung_ID, &k.fMahnung_Formular_ID, v.KundeDruckanz_Mahnung(), v.KundeAusgabe_Mahnung_ID(), formID(v.KundeMahnungsformular())},
                };
                // art counts from 1: 4 picks arten[3], the invoice. The caller must keep to 1..5,
                // the size of the table.
                const auto& a = arten[art - 1];
                if (was.anzahl)
                    *a.anz = a.vAnz;
                if (was.medium)
                    *a.med = a.vMed;
                if (was.formular)
                    *a.form = a.vForm;
                k.GetPB()->Update();
            } else {
                TBaseLieferant l;
                l.SetKeyAdresseID(id);
                l.GetPB()->Get(5);
                // For vendors 1 is the inquiry; every other value takes the purchase order branch.
                if (art == 1) {
                    if (was.anzahl)
                        l.fDruckanz_Anfrage = v.LieferantDruckanz_Anfrage();
                    if (was.medium)
                        l.fAusgabe_Anfrage_ID = v.LieferantAusgabe_Anfrage_ID();
                    if (was.formular)
                        l.fAnfrage_Formular_ID = formID(v.LieferantAnfrageformular());
                } else {
                    if (was.anzahl)
                        l.fDruckanz_Bestellung = v.LieferantDruckanz_Bestellung();
                    if (was.medium)
                        l.fAusgabe_Bestellung_ID = v.LieferantAusgabe_Bestellung_ID();
                    if (was.formular)
                        l.fBestell_Formular_ID = formID(v.LieferantBestellformular());
                }
                l.GetPB()->Update();
            }
        });
    }
}

// Cancelling the question ends here, before the model is saved. After OK the order is save,
// reload, transfer.
void TfmMandantVorbildAdresseD::UebertragenClick(bool kunden, int art)
{
    std::unique_ptr<TfmMandantVorbildadresseUebertragenD> d(TFormBase::CreateForm<TfmMandantVorbildadresseUebertragenD>());
    if (d->ShowModal() != mrOk)
        return;
    // What is handed on is the saved model, so the model is saved first.
    DoSave();
    // The transfer reads mandantVorbild, so without this reload it would hand on the values from
    // before the save.
    if (mandantVorbild)
        mandantVorbild->NeuLaden();
    // The braces fill TUebertragung by position: medium, formular, anzahl. The dialog is closed
    // but still exists, so its check boxes can be read.
    Uebertragen(kunden, art, {d->cbAusgabemedium->isChecked(), d->cbDruckformular->isChecked(), d->cbDruckanzahl->isChecked()});
}

// A plain question: it changes no data itself, and the caller reads the check boxes after OK. All
// three start checked, so confirming at once hands on everything.
TfmMandantVorbildadresseUebertragenD::TfmMandantVorbildadresseUebertragenD(QWidget* owner) : TFormBase(owner)
{
    setObjectName(QStringLiteral("fmMandantVorbildadresseUebertragenD"));
    setWindowTitle(QStringLiteral("Ausgabedaten übertragen"));
    auto* vl = new QVBoxLayout(this);
    // Adds the boxes to the layout in the order of the calls and returns the pointer for the
    // member.
    auto haken = [&](const char* name, const QString& caption) {
        auto* c = new QCheckBox(caption, this);
        c->setObjectName(QString::fromLatin1(name));
        c->setChecked(true);
        vl->addWidget(c);
        return c;
    };
    cbAusgabemedium = haken("cbAusgabemedium", QStringLiteral("Ausgabemedium"));
    cbDruckformular = haken("cbDruckformular", QStringLiteral("Druckformular"));
    cbDruckanzahl = haken("cbDruckanzahl", QStringLiteral("Druckanzahl"));
    auto* hl = new QHBoxLayout;
    vl->addLayout(hl);
    nbOk = new QPushButton(QStringLiteral("&OK"), this);
    nbOk->setObjectName(QStringLiteral("nbOk"));
    nbSchliessen = new QPushButton(QStringLiteral("Schließen"), this);
    nbSchliessen->setObjectName(QStringLiteral("nbSchliessen"));
    hl->addWidget(nbOk);
    hl->addWidget(nbSchliessen);
    ConnectGuarded(nbOk, &QPushButton::clicked, [this] { SetModalResult(mrOk); });
    ConnectGuarded(nbSchliessen, &QPushButton::clicked, [this] { SetModalResult(mrCancel); });
}
