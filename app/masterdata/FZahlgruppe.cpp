/*
 * Provides the details and browses for dunning types and for outgoing payment groups, which are
 * two views of the same kind of record. Each view has a code table that describes its simple
 * fields; the constructors append further controls to the form built from it. Controls without a
 * field binding are filled after a refresh and written back before the form's values go to the
 * record. The dunning charges depend on the record's currency and changeover setting, so they are
 * read and written through the record's methods. A browse can also copy a group together with its
 * dunning texts.
 */
#include "app/masterdata/FZahlgruppe.h"

#include "app/masterdata/FBereich.h"
#include "app/masterdata/FMahnungText.h"
#include "app/masterdata/FNation.h"
#include "app/masterdata/FVZOptionen.h"

#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlVZOptionen.h"
#include "datamodel/records/DMandantKlZahlung.h"
#include "datamodel/services/DMandantExMerkmale.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/SharedMandantKl.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/Application.h"
#include "base/records/SSMkAccPB.h"

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>

namespace {

// Both tables below copy these columns while they are being initialised. Objects in one source
// file are initialised in the order of their definition, so this array has to stay above them.
const TCodeSpalte kSpalten[] = {{"Code", 60, "Code", true}, {"Bezeichnung", 220, "Bezeichnung", false}};

// Returns null when no home data is loaded or it names no currency; callers test for this and then
// leave the currency as it is. Otherwise the caller owns the record.
std::unique_ptr<TRecord> heimWaehrung()
{
    const TWaehrungDaten* heim = mandantInland ? mandantInland->Waehrung_Inland() : nullptr;
    return heim ? StammRecordZuID(TBaseWaehrung::StaticClass(), heim->ID) : nullptr;
}

// Creates the field without binding it to data. Callers that want a bound field set the data
// source and field name themselves; the charge fields deliberately stay unbound.
TMkNumericEdit* zahlFeld(QWidget* parent, const QString& name, int stellen, int nachkomma)
{
    auto* e = new TMkNumericEdit(parent);
    e->setObjectName(name);
    e->SetDecimalLen(nachkomma);
    e->setMaxLength(stellen);
    e->setMaximumWidth(90);
    return e;
}

} // namespace

namespace codetabellen {
// The detail recognises this object by its address, so it has to be passed by reference; a copy
// would be treated as the outgoing payment table.
const TCodeTabelle Mahnart {"Mahnart", "Zahlgruppen", "Zahlgruppen", "Mahnart", cvHaelfte, true,
                            {{"Code", "&Code:", 3, cfZahl},
                             {"Bezeichnung", "&Bezeichnung:", 30, cfText},
                             {"Toleranz_Vor_Skonto", "Toleranztage &vor Skontofälligkeit:", 3, cfZahl},
                             {"Toleranz_Nach_Skonto", "&nach Skontofälligkeit:", 3, cfZahl},
                             {"Toleranz_Vor_Netto", "vor &Nettofälligkeit:", 3, cfZahl},
                             {"Zinsen_ab_Mahnstufe", "&ab Mahnstufe:", 1, cfZahl},
                             {"Letzte_Mahnstufe", "&Letzte Mahnstufe:", 1, cfZahl},
                             {"Drucken_ab_Mahnstufe", "Keine E-Mail/Fax ab (incl.) Mahnstufe:", 1, cfZahl},
                             {"Verzug_nach_Tagen", "Zahlungsverzug x Tage nach Fälligkeit:", 3, cfZahl},
                             {"DruckAnRechnungAnsp", "Mahnung an Ansprechpartner für Rechnung", 0, cfCheck}},
                            {std::begin(kSpalten), std::end(kSpalten)},
                            false, -1, csStandard, 0, false, [] { return TFormClass::Of<TfmMahnartD>(); }};
// Works on the same records as the table above but offers only the code, the name and the three
// tolerances. The remaining dunning settings have no control in this view.
const TCodeTabelle Zahlungsausgang {"Mahnart", "Zahlgruppen", "Zahlgruppen", "Mahnart", cvHaelfte, true,
                                    {{"Code", "Code:", 3, cfZahl},
                                     {"Bezeichnung", "Bezeichnung:", 30, cfText},
                                     {"Toleranz_Vor_Skonto", "Toleranztage vor Skontofälligkeit:", 3, cfZahl},
                                     {"Toleranz_Nach_Skonto", "nach Skontofälligkeit:", 3, cfZahl},
                                     {"Toleranz_Vor_Netto", "vor Nettofälligkeit:", 3, cfZahl}},
                                    {std::begin(kSpalten), std::end(kSpalten)},
                                    false, -1, csStandard, 0, false, [] { return TFormClass::Of<TfmZahlungsausgangD>(); }};
} // namespace codetabellen

// ---------------------------------------------------------------- shared detail

TfmZahlgruppeD::TfmZahlgruppeD(QWidget* owner, const TCodeTabelle& tabelle) : TfmCodeTabelleD(owner, tabelle)
{
    // The charges across the euro changeover are worked by the dunning type's own record class.
    if (!dsDataSource->RecClass() || !dsDataSource->RecClass()->InheritsFrom(TMahnart::StaticClass()))
        dsDataSource->SetRecClass(TMahnart::StaticClass());
    // The table's fields already stand in this layout, and new rows go below them. The code relies
    // on the base class having created a QFormLayout here.
    auto* form = qobject_cast<QFormLayout*>(pnClient->layout());
    // Compares addresses, not contents, to tell the two views apart. The result only picks
    // captions; both views write the same two fields.
    const bool kunde = &tabelle == &codetabellen::Mahnart;
    edHausbank = new TStammVerweis(this, form, "edHausbank", kunde ? QStringLiteral("&Hausbank:") : QStringLiteral("Hausbank:"), "Hausbank_ID",
                                   HausbankVerweis(), 5);
    edVZOptionen = new TStammVerweis(this, form, "edVZOptionen", kunde ? QStringLiteral("SEPA VZ.:") : QStringLiteral("Zahlungstext:"),
                                     "VZ_Optionen_ID", VZOptionenVerweis(), 11);
    // TfmMahnartD registers no handlers of its own, so its versions of these two methods are
    // reached through these registrations. They must remain overridable for that.
    dsDataSource->onAfterRefresh = TNotifyEvent(this, &TfmZahlgruppeD::nachAnzeige);
    dsDataSource->onBeforeRestore = TNotifyEvent(this, &TfmZahlgruppeD::vorRestore);
}

// Gives null when there is no record or it is of another class, which is why the callers check the
// result.
TMahnart* TfmZahlgruppeD::Mahnart() const { return dynamic_cast<TMahnart*>(dsDataSource->GetDataRec()); }

// The base step runs first, then the two references look up and show the records that the
// refreshed IDs point to.
void TfmZahlgruppeD::nachAnzeige(QObject* sender)
{
    TFormCustomDetail::dsDataSourceAfterRefresh(sender);
    edHausbank->Anzeigen();
    edVZOptionen->Anzeigen();
}

// The counterpart of nachAnzeige: what the user chose in the two references goes back into the ID
// fields.
void TfmZahlgruppeD::vorRestore(QObject*)
{
    edHausbank->Schreiben();
    edVZOptionen->Schreiben();
}

TfmZahlungsausgangD::TfmZahlungsausgangD(QWidget* owner) : TfmZahlgruppeD(owner, codetabellen::Zahlungsausgang)
{
    setObjectName(QStringLiteral("fmZahlungsausgangD"));
    fFuerKunde = false;
}

// ---------------------------------------------------------------- dunning type

TfmMahnartD::TfmMahnartD(QWidget* owner) : TfmZahlgruppeD(owner, codetabellen::Mahnart)
{
    auto* form = qobject_cast<QFormLayout*>(pnClient->layout());
    // This field is added by hand rather than through the code table because a percent sign stands
    // beside it in the same row.
    edVerzugszinsen = zahlFeld(pnClient, QStringLiteral("edVerzugszinsen"), 6, 2);
    edVerzugszinsen->Data()->SetDataSource(dsDataSource);
    edVerzugszinsen->Data()->SetFieldName(QStringLiteral("Verzugszinsen"));
    connect(edVerzugszinsen, &QLineEdit::textEdited, this, [this] { SetDirtyData(true); });
    auto* zinsen = new QWidget(pnClient);
    auto* zl = new QHBoxLayout(zinsen);
    zl->setContentsMargins(0, 0, 0, 0);
    zl->addWidget(edVerzugszinsen);
    zl->addWidget(new QLabel(QStringLiteral("%"), zinsen));
    zl->addStretch(1);
    auto* lz = new QLabel(QStringLiteral("&Verzugszinsen:"), pnClient);
    lz->setBuddy(edVerzugszinsen);
    form->addRow(lz, zinsen);
    // These combo boxes have no field binding: nachAnzeige sets their index and vorRestore reads
    // it. activated is emitted only for a choice by the user, so setting the index does not mark
    // the form as changed.
    auto auswahl = [this, form](const char* name, const char* caption, std::initializer_list<const char*> texte) {
        auto* cb = new TMkOverComboBox(pnClient);
        cb->setObjectName(QString::fromLatin1(name));
        for (const char* t : texte)
            cb->addItem(QString::fromUtf8(t));
        auto* l = new QLabel(QString::fromUtf8(caption), pnClient);
        l->setBuddy(cb);
        form->addRow(l, cb);
        connect(cb, &QComboBox::activated, this, [this] { SetDirtyData(true); });
        return cb;
    };
    // In the order of the block's enumeration, so the item index is its value.
    cbMahnsperre = auswahl("cbMahnsperre", "danach &Mahnsperre:",
                           {"J  Mahnsperre", "R  Rechtsanwalt", "I  Inkassobüro", "A  Sanierungsverfahren", "K  Konkurs",
                            "N  Keine Mahnsperre", "P  Nachnahmesendung", "E  Einziehungsauftrag", "V  Rahmenvereinbarung"});

    auto* stufen = new QWidget(pnClient);
    stufen->setObjectName(QStringLiteral("pnMahnstufen"));
    auto* grid = new QGridLayout(stufen);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Intervall"), stufen), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Mahnspesen"), stufen), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Archivrechnungen drucken"), stufen), 0, 4);
    // Levels count from 1, the arrays from 0, and grid row 0 holds the headings. For i = 2 the
    // level is 3: the field is Mahnintervall_3, the edit is edMahnintervall[2] and the row is 3.
    for (int i = 0; i < 9; ++i) {
        const int stufe = i + 1;
        const QString n = QString::number(stufe);
        auto* e = zahlFeld(stufen, QStringLiteral("edMahnintervall_") + n, 4, 0);
        e->Data()->SetDataSource(dsDataSource);
        e->Data()->SetFieldName(QStringLiteral("Mahnintervall_") + n);
        connect(e, &QLineEdit::textEdited, this, [this] { SetDirtyData(true); });
        edMahnintervall[size_t(i)] = e;
        auto* l = new QLabel(QStringLiteral("Mahnstufe &%1:").arg(stufe), stufen);
        l->setBuddy(e);
        // Unlike the interval, the charge gets no data source. Its amount belongs to a currency,
        // so spesenAnzeigen and spesenVerlassen move it between field and record.
        auto* s = zahlFeld(stufen, QStringLiteral("edMahnspesen_") + n, 12, 2);
        connect(s, &QLineEdit::textEdited, this, [this] { SetDirtyData(true); });
        // editingFinished comes when the field loses focus or Enter is pressed, so the record
        // receives a finished amount and not each keystroke.
        connect(s, &QLineEdit::editingFinished, this, [this, stufe] { spesenVerlassen(stufe); });
        edMahnspesen[size_t(i)] = s;
        auto* t = new QPushButton(QStringLiteral("Text"), stufen);
        t->setObjectName(QStringLiteral("nbMahntext") + n);
        t->setProperty("tag", stufe);
        connect(t, &QPushButton::clicked, this, [this, stufe] { TApplication::Instance().Guard(this, [this, stufe] { nbMahntextClick(stufe); }); });
        nbMahntext[size_t(i)] = t;
        auto* c = new TMkCheckBox(QString(), stufen);
        c->setObjectName(QStringLiteral("cbArchivBelDrucken_") + n);
        c->Data()->SetDataSource(dsDataSource);
        c->Data()->SetFieldName(QStringLiteral("ArchivBelDrucken_") + n);
        connect(c, &QCheckBox::clicked, this, [this] { SetDirtyData(true); });
        cbArchivBelDrucken[size_t(i)] = c;
        grid->addWidget(l, stufe, 0);
        grid->addWidget(e, stufe, 1);
        grid->addWidget(s, stufe, 2);
        grid->addWidget(t, stufe, 3);
        grid->addWidget(c, stufe, 4);
    }
    form->addRow(stufen);

    edWaehrung = new TStammVerweis(this, form, "edWaehrung", QStringLiteral("&Währung"), "Waehrung_MA_1_ID", WaehrungVerweis(), 3);
    edWaehrung->vorAufloesen = [this] {
        // An empty or unknown currency falls back to the primary home currency.
        if (edWaehrung->edit->text().trimmed().isEmpty())
            if (auto heim = heimWaehrung())
                edWaehrung->edit->setText(static_cast<TBaseWaehrung*>(heim.get())->LBezeichnung().trimmed());
    };
    // A new currency has to convert the charges already entered, which the reference control
    // cannot do itself.
    edWaehrung->nachAenderung = [this] { waehrungGewaehlt(); };
    cbAutoEuro = auswahl("cbAutoEuro", "Euroumstellung:", {"automatisch", "jetzt", "nicht"});
    // The charges are shown in the view the changeover setting selects.
    connect(cbAutoEuro, &QComboBox::activated, this, [this] {
        // The setting goes into the record before the amounts are shown, since spesenAnzeigen
        // reads them from the record. An index of -1 is raised to 0, the first entry.
        if (TMahnart* m = Mahnart()) {
            m->SWaehrung_MA_Auto_Nr(TAutoEuro(std::max(0, cbAutoEuro->currentIndex())));
            spesenAnzeigen();
        }
    });
    resize(620, 900);
}

// Presets a new dunning type in two independent steps, level rules and currency. The currency has
// its own test, so it is also filled in when the level rules are already there.
void TfmMahnartD::CodeVorschlagen()
{
    TfmZahlgruppeD::CodeVorschlagen();
    TMahnart* m = Mahnart();
    if (!m)
        return;
    // A fresh record (no last level yet, which is never 0 once stored) starts with the usual
    // level rules; a refresh after the user typed keeps what was typed.
    if (m->fLetzte_Mahnstufe == 0) {
        m->fZinsen_ab_Mahnstufe = 2;
        m->fLetzte_Mahnstufe = 3;
        m->fDrucken_ab_Mahnstufe = 3;
        m->fVerzug_nach_Tagen = 1;
        m->SMahnsperre_Nr(msKeineSperre);
        m->fDruckAnRechnungAnsp = true;
        // The record keeps the nine flags as separate fields, so their addresses are listed to set
        // them in one loop.
        for (TLogical* a : {&m->fArchivBelDrucken_1, &m->fArchivBelDrucken_2, &m->fArchivBelDrucken_3, &m->fArchivBelDrucken_4,
                            &m->fArchivBelDrucken_5, &m->fArchivBelDrucken_6, &m->fArchivBelDrucken_7, &m->fArchivBelDrucken_8,
                            &m->fArchivBelDrucken_9})
            *a = true;
    }
    // If no home currency is known the ID stays 0, and vorRestore will later insist on an entry.
    if (m->fWaehrung_MA_1_ID == 0)
        if (auto heim = heimWaehrung())
            m->SWaehrung_MA(static_cast<TBaseWaehrung*>(heim.get()));
}

// Remembers the currency in which the charges are now shown; waehrungGewaehlt needs it as the
// source of a conversion. It has to be renewed with each refresh, or amounts would be converted
// from the currency of the record shown before. Without a record both combo boxes show no entry.
void TfmMahnartD::nachAnzeige(QObject* sender)
{
    TfmZahlgruppeD::nachAnzeige(sender);
    edWaehrung->Anzeigen();
    TMahnart* m = Mahnart();
    fWaehrungVorher = m ? m->fWaehrung_MA_1_ID : 0;
    cbMahnsperre->setCurrentIndex(m ? int(m->LMahnsperre_Nr()) : -1);
    cbAutoEuro->setCurrentIndex(m ? int(m->LWaehrung_MA_Auto_Nr()) : -1);
    spesenAnzeigen();
}

// Overwrites all nine fields from the record, so an amount typed but not yet written would be
// lost. Callers write first where that matters, as waehrungGewaehlt does.
void TfmMahnartD::spesenAnzeigen()
{
    TMahnart* m = Mahnart();
    for (int i = 0; i < 9; ++i)
        edMahnspesen[size_t(i)]->SetAsCurrency(m ? m->LMahnspesenPrimaer(i + 1) : Currency());
}

// Passes the amount on as one in the record's present currency. Level 1 is read from
// edMahnspesen[0].
void TfmMahnartD::spesenVerlassen(int stufe)
{
    TMahnart* m = Mahnart();
    if (!m)
        return;
    double kurs = 0;
    m->SchreibeMahnspesen(stufe, m->LWaehrung_MA(), nullptr, edMahnspesen[size_t(stufe - 1)]->GetAsCurrency(), Currency(), kurs, true);
}

// Runs after the currency field has changed. The steps depend on their order: the old currency is
// fetched, the new one is set in the record, the displayed amounts are written as amounts of the
// old currency, and the fields are then filled again from the record.
void TfmMahnartD::waehrungGewaehlt()
{
    TMahnart* m = Mahnart();
    if (!m)
        return;
    const int32_t vorher = fWaehrungVorher;
    const auto* neu = static_cast<TBaseWaehrung*>(edWaehrung->Record());
    const int32_t neuID = neu ? neu->fID : 0;
    // Confirming the same currency again must not convert anything. With no currency before, the
    // method goes on so that a first choice reaches the record.
    if (neuID == vorher && vorher != 0)
        return;
    // The amounts shown were in the previous currency: they are converted into the new one.
    TWaehrung* alt = vorher ? WehForBetragRec(vorher) : nullptr;
    if (neu)
        m->SWaehrung_MA(const_cast<TBaseWaehrung*>(neu));
    // The fields still show the old amounts here. If there was no previous currency, they are
    // taken as amounts in the record's currency, so a typed 5.00 is not treated as foreign money.
    for (int stufe = 1; stufe <= 9; ++stufe) {
        double kurs = 0;
        m->SchreibeMahnspesen(stufe, alt ? alt : m->LWaehrung_MA(), nullptr, edMahnspesen[size_t(stufe - 1)]->GetAsCurrency(), Currency(), kurs,
                              true);
    }
    // From here on the new currency is the source for the next change; otherwise a second change
    // would start from the wrong one.
    fWaehrungVorher = neuID;
    spesenAnzeigen();
}

void TfmMahnartD::vorRestore(QObject* sender)
{
    // Checked before anything is written, so a refusal leaves the record as it was. The focus
    // moves to the empty field first, so that the user can fill it in straight away.
    if (edWaehrung->edit->text().trimmed().isEmpty()) {
        SetActiveControl(edWaehrung->edit);
        throw EValidationViolation(QStringLiteral("Das Feld Währung darf nicht leer sein!"));
    }
    TfmZahlgruppeD::vorRestore(sender);
    edWaehrung->Schreiben();
    if (TMahnart* m = Mahnart()) {
        // An index of -1 means that nothing is selected; the record then keeps its value instead
        // of receiving an invalid one.
        if (cbMahnsperre->currentIndex() >= 0)
            m->SMahnsperre_Nr(TMahnsperre(cbMahnsperre->currentIndex()));
        if (cbAutoEuro->currentIndex() >= 0)
            m->SWaehrung_MA_Auto_Nr(TAutoEuro(cbAutoEuro->currentIndex()));
    }
    // A save can start while the cursor is still in a charge field, before editingFinished has
    // been emitted, so all nine are written once more. This comes last because the amounts are
    // tied to the currency set above.
    for (int stufe = 1; stufe <= 9; ++stufe)
        spesenVerlassen(stufe);
}

// The texts refer to the dunning type by its ID, and a new record has one only once it is stored.
// That is why unsaved data is settled first and the record is fetched only afterwards.
void TfmMahnartD::nbMahntextClick(int stufe)
{
    if (!CheckSaved())
        return;
    TMahnart* m = Mahnart();
    if (m)
        MahnungTexteZeigen(*m, stufe);
}

// ---------------------------------------------------------------- browses and copy

int32_t ZahlgruppeKopieren(int32_t mahnartID)
{
    int32_t neuID = 0;
    RunInTransaction([&] {
        TBaseMahnart vorbild;
        vorbild.SetKeyID(mahnartID);
        vorbild.GetPB()->Curr();
        TBaseMahnart kopie;
        kopie.Assign(&vorbild);
        // The assignment also copied the ID and the code. Both are replaced before the insert: the
        // new ID can be read after it, and the code is the next one in the half belonging to the
        // customer or vendor side.
        kopie.fID = 0;
        kopie.fCode = NaechsterCodeHaelfte(&vorbild, vorbild.fFuer_Kunde);
        kopie.GetPB()->Insert();
        neuID = kopie.fID;
        TBaseMahnungText t;
        t.GetPB()->SetStatusFilter({9});
        t.SetKeyMahnartIDMahnstufeSpracheCodeMahntextArt(vorbild.fID, 0, QString(), maKopf);
        std::vector<std::unique_ptr<TBaseMahnungText>> texte;
        // The key begins with the group's ID, so its texts follow one another and the first text
        // of another group ends the loop. Copies are collected first because the inserts go into
        // the same table that is being read.
        for (t.GetPB()->Get(9); t.GetPB()->status() == 0 && t.fMahnart_ID == vorbild.fID; t.GetPB()->Next())
            texte.emplace_back(static_cast<TBaseMahnungText*>(t.CreateCopy()));
        for (auto& text : texte) {
            text->fID = 0;
            text->fMahnart_ID = neuID;
            text->GetPB()->Insert();
        }
    });
    return neuID;
}

// One flag selects both the code table and the side whose groups the browse lists, so the two
// cannot disagree.
TfmMahnartB::TfmMahnartB(QWidget* owner, bool fuerKunde)
    : TfmCodeTabelleB(owner, fuerKunde ? codetabellen::Mahnart : codetabellen::Zahlungsausgang, fuerKunde)
{
}

// Copies the selected group and moves the list to the copy. Only the ID is kept from the selected
// record, since the refresh may replace the browse's records.
void TfmMahnartB::Model()
{
    auto* rec = static_cast<TBaseMahnart*>(GetDataRec());
    if (!rec)
        return;
    const int32_t id = ZahlgruppeKopieren(rec->fID);
    RefreshData();
    TBaseMahnart kopie;
    // The copy is read again so that its key can be built for whichever index the list is sorted
    // by, be it code or name. The refresh has to come before AlignList for the list to contain the
    // copy.
    kopie.SetKeyID(id);
    kopie.GetPB()->Curr();
    const int8_t keyNo = GetKeyNo();
    lvData->AlignList(keyNo, kopie.ExtractToKeyBuffer(keyNo));
    DoAdjustButtons();
}

// These two classes fix the side, so that a browse can be created from its class with nothing but
// an owner.
TfmKUMahnartB::TfmKUMahnartB(QWidget* owner) : TfmMahnartB(owner, true) { }
TfmLIMahnartB::TfmLIMahnartB(QWidget* owner) : TfmMahnartB(owner, false) { }
