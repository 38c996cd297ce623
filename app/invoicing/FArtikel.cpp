/*
 * Builds the article form and the article list, and looks up VAT rates by code for both the form
 * and its group logic. The record in dsDataSource is the common ground: edits and references write
 * into it, BerechneMwst recomputes the VAT there, and preiseAnzeigen brings the amounts back to
 * the screen. A new record gets its defaults in nachInit, and nachRefresh fills whatever the data
 * binding does not fill by itself. A change of the goods group can replace the VAT rate, and a
 * change of the rate recomputes the prices. On saving, Validate checks number and rate, and Save
 * takes the net price once more and remembers the number of a new article.
 */
#include "app/invoicing/FArtikel.h"

#include "app/masterdata/FCodeTabellen.h"
#include "app/masterdata/FKostenart.h"
#include "app/masterdata/FKostenstelle.h"
#include "app/masterdata/FNation.h"
#include "app/masterdata/FSachkontoKstD.h"
#include "app/masterdata/FWarengruppe.h"
#include "app/structureeditors/FRichTextEditor.h"
#include "app/vat/forms/FFinanzamt.h"

#include "datamodel/posting/EARecordExJournal.h"
#include "datamodel/records/DMandantKlArtikel.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlFinanzamt.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/records/DMandantKlKennzahlen.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKore.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/services/InTransaction.h"

#include "base/controls/MkCtrls.h"
#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/controls/PelkitRTFUtils.h"
#include "base/utils/PelkitStrUtils.h"
#include "base/values/SysFormat.h"
#include "base/values/Validators.h"

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

namespace {

QString FormatCurrencyText(Currency c)
{
    return FormatCurr(QStringLiteral("#,##0.00"), c);
}

// The rate's code a new group proposes when its revenue account has no rate of its own.
constexpr int32_t kStandardSatz = 1;
// The code taken when a typed rate names none.
constexpr int32_t kErsatzSatz = 3;

// The default tax office decides the country. When it cannot be read, or its nation code is blank,
// "A" is used, so callers get a non-empty code in either case. The tax office is read again on
// every call, nothing is cached here.
QString satzNation()
{
    TBaseHausfinanzamt hf;
    hf.GetPB()->SetStatusFilter({4, 9});
    hf.SetKeyID(TEAOPHeaderEx::DefaultHausfinanzamt());
    hf.GetPB()->Curr();
    if (hf.GetPB()->status() == 0 && !hf.LNation_Code().trimmed().isEmpty())
        return hf.LNation_Code().trimmed();
    return QStringLiteral("A");
}

// The reference is made of five parts: record class, browse form, key from the typed text, text
// for the edit and text for the description beside it. Both text functions cast without a check,
// so they may only be given records of the VAT rate class named first.
TStammVerweis::TDef mwstSatzVerweis()
{
    return {TMwstProzent::StaticClass(), [] { return TFormClass::Of<TfmMwstProzentB>(); },
            [](const QString& t, int8_t& k, TKeyBuffer& key) {
                bool zahl = false;
                const int32_t code = t.trimmed().toInt(&zahl);
                // Typed "20" looks for code 20 in the country from satzNation. Text that is no
                // whole number, such as "abc" or an empty line, becomes INT32_MIN, the lowest
                // value the type can hold, instead of the 0 that toInt returns and that could be a
                // real code.
                TBaseMwstProzent::MakeKeyCode(k, key, zahl ? code : INT32_MIN, satzNation());
            },
            [](TRecord* r) { return QString::number(static_cast<TBaseMwstProzent*>(r)->fCode); },
            [](TRecord* r) { return Currency(static_cast<TBaseMwstProzent*>(r)->fProzentsatz).ToString(2) + QStringLiteral(" %"); }};
}

// Built like the VAT reference, but a unit's key consists of the code alone, without a country.
TStammVerweis::TDef einheitVerweis()
{
    return {TMengeneinheit::StaticClass(), [] { return TFormClass::Of<TfmMengeneinheitB>(); },
            [](const QString& t, int8_t& k, TKeyBuffer& key) {
                bool zahl = false;
                const int32_t code = t.trimmed().toInt(&zahl);
                TBaseMengeneinheit::MakeKeyCode(k, key, zahl ? code : INT32_MIN);
            },
            [](TRecord* r) { return QString::number(static_cast<TBaseMengeneinheit*>(r)->fCode); },
            [](TRecord* r) { return static_cast<TBaseMengeneinheit*>(r)->LBezeichnung(); }};
}

// A read-only amount also gives up the keyboard focus, so the tab key passes over the computed
// fields. The limit of 110 pixels lets net, VAT and gross stand in one row.
TMkNumericEdit* betragFeld(QWidget* parent, const char* name, bool nurLesen)
{
    auto* e = new TMkNumericEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->SetDecimalLen(2);
    e->SetSigned(true);
    e->setMaximumWidth(110);
    e->setReadOnly(nurLesen);
    if (nurLesen)
        e->setFocusPolicy(Qt::NoFocus);
    return e;
}

} // namespace

// The caller owns the record returned and must expect null, which is returned for any status but 0
// after the read. The object is a TMwstProzent behind a TRecord pointer, which is why nachInit may
// cast it to the base class of the rates to get at the id.
std::unique_ptr<TRecord> ArtikelMwstSatz(int32_t code)
{
    auto s = std::make_unique<TMwstProzent>();
    s->GetPB()->SetStatusFilter({4, 9});
    s->SetKeyCode(code, satzNation());
    s->GetPB()->Curr();
    if (s->GetPB()->status() != 0)
        return nullptr;
    return s;
}

// ---------------------------------------------------------------- detail

TfmArtikelD::TfmArtikelD(QWidget* owner) : TFormBaseGeloeschtD(owner)
{
    setObjectName(QStringLiteral("fmArtikelD"));
    setWindowTitle(QStringLiteral("Artikel"));
    dsDataSource->SetDictionary(dbMandant);
    // FormArtikel casts the data record to TArtikel without a check, so this class must stay the
    // one set here.
    dsDataSource->SetRecClass(TArtikel::StaticClass());
    auto* f = new QFormLayout(pnClient);
    edNummer = StammTextFeld<TMkEdit>(this, f, "Nummer", "edNummer", "&Nummer:", 20, true);
    edBezeichnung = StammTextFeld<TMkEdit>(this, f, "Bezeichnung", "edBezeichnung", "&Bezeichnung:", 30);
    edBezeichnung2 = StammTextFeld<TMkEdit>(this, f, "Bezeichnung_2", "edBezeichnung2", "&Bezeichnung2:", 30);
    edWarengruppe = new TStammVerweis(this, f, "edWarengruppe", QStringLiteral("&Warengruppe:"), "Warengruppe_ID", WarengruppeVerweis(0), 5);
    edMengeneinheit = new TStammVerweis(this, f, "edMengeneinheit", QStringLiteral("&Mengeneinheit:"), "Mengeneinheit_ID", einheitVerweis(), 5);
    {
        auto* zeile = new QWidget(pnClient);
        auto* h = new QHBoxLayout(zeile);
        h->setContentsMargins(0, 0, 0, 0);
        edPreisPro = new TMkNumericEdit(zeile);
        edPreisPro->setObjectName(QStringLiteral("edPreisPro"));
        edPreisPro->SetDecimalLen(2);
        edPreisPro->setMaximumWidth(90);
        edPreisPro->Data()->SetDataSource(dsDataSource);
        edPreisPro->Data()->SetFieldName(QStringLiteral("PreisPro"));
        // QLineEdit emits textEdited only for input by the user, not for setText. Filling the
        // field from the record therefore does not mark the form as changed.
        connect(edPreisPro, &QLineEdit::textEdited, this, [this] { SetDirtyData(true); });
        lbEinheit = new QLabel(QStringLiteral("-"), zeile);
        lbEinheit->setObjectName(QStringLiteral("lbEinheit"));
        h->addWidget(edPreisPro);
        h->addWidget(lbEinheit, 1);
        auto* l = new QLabel(QStringLiteral("Preis pro:"), pnClient);
        l->setBuddy(edPreisPro);
        f->addRow(l, zeile);
    }
    {
        auto* zeile = new QWidget(pnClient);
        auto* h = new QHBoxLayout(zeile);
        h->setContentsMargins(0, 0, 0, 0);
        // The net field gets no data source, unlike edPreisPro above. Its value reaches the record
        // through nettoGeaendert and Save, and comes back through preiseAnzeigen. VAT and gross
        // are display only.
        edNetto = betragFeld(zeile, "edNetto", false);
        edMwst = betragFeld(zeile, "edMwst", true);
        edBrutto = betragFeld(zeile, "edBrutto", true);
        h->addWidget(new QLabel(QStringLiteral("Netto"), zeile));
        h->addWidget(edNetto);
        h->addWidget(new QLabel(QStringLiteral("Mwst"), zeile));
        h->addWidget(edMwst);
        h->addWidget(new QLabel(QStringLiteral("Brutto"), zeile));
        h->addWidget(edBrutto);
        auto* l = new QLabel(QStringLiteral("Preis:"), pnClient);
        l->setBuddy(edNetto);
        f->addRow(l, zeile);
        connect(edNetto, &QLineEdit::textEdited, this, [this] { nettoGeaendert(); });
    }
    edMwstProzent = new TStammVerweis(this, f, "edMwstProzent", QStringLiteral("Mwst-&Prozent:"), "Mwst_Prozent_ID", mwstSatzVerweis(), 5);
    edProzentsatz = betragFeld(pnClient, "edProzentsatz", true);
    f->addRow(QString(), edProzentsatz);
    edKostenstelle = new TStammVerweis(this, f, "edKostenstelle", QStringLiteral("Kostenstelle:"), "Kostenstelle_ID",
                                       KoreCodeVerweis<TBaseKostenstelle>([] { return TFormClass::Of<TfmKostenstelleB>(); }), 12);
    edKostentraeger = new TStammVerweis(this, f, "edKostentraeger", QStringLiteral("Kostenträger:"), "Kostentraeger_ID",
                                        KoreCodeVerweis<TBaseKostentraeger>([] { return TFormClass::Of<TfmKostentraegerB>(); }), 12);
    edProfitcenter = new TStammVerweis(this, f, "edProfitcenter", QStringLiteral("Profitcenter:"), "Profitcenter_ID",
                                       KoreCodeVerweis<TBaseProfitcenter>([] { return TFormClass::Of<TfmProfitcenterB>(); }), 12);
    edKostenart = new TStammVerweis(this, f, "edKostenart", QStringLiteral("Kostenart:"), "Kostenart_ID",
                                    KoreCodeVerweis<TBaseKostenart>([] { return TFormClass::Of<TfmKostenartB>(); }), 12);
    {
        auto* zeile = new QWidget(pnClient);
        auto* h = new QHBoxLayout(zeile);
        h->setContentsMargins(0, 0, 0, 0);
        nbZusatztext = new QPushButton(QStringLiteral("Zusatztext"), zeile);
        nbZusatztext->setObjectName(QStringLiteral("nbZusatztext"));
        lbZusatztext = new QLabel(QStringLiteral("Kein Zusatztext"), zeile);
        lbZusatztext->setObjectName(QStringLiteral("lbZusatztext"));
        nbSprachen = new QPushButton(QStringLiteral("&Sprachen..."), zeile);
        nbSprachen->setObjectName(QStringLiteral("nbSprachen"));
        h->addWidget(nbZusatztext);
        h->addWidget(lbZusatztext, 1);
        h->addWidget(nbSprachen);
        f->addRow(QString(), zeile);
        connect(nbZusatztext, &QPushButton::clicked, this, [this] { nbZusatztextClick(); });
        connect(nbSprachen, &QPushButton::clicked, this, [this] { nbSprachenClick(); });
    }
    cbZusatztext = StammHaken(this, f, "ZusatzTextAufRechung", "cbZusatztext", "Zusatztext andrucken");

    edWarengruppe->edit->installEventFilter(this);
    connect(edWarengruppe->edit, &QLineEdit::textEdited, this, [this] {
        if (fGruppeBeimEintritt.isNull())
            fGruppeBeimEintritt = QString();
    });
    // The three callbacks keep dependent parts in step: the group may propose a VAT rate, the unit
    // gives the label behind "Preis pro", and the rate drives VAT and gross.
    edWarengruppe->nachAenderung = [this] { warengruppeGeaendert(); };
    edMengeneinheit->nachAenderung = [this] { einheitAnzeigen(); };
    edMwstProzent->nachAenderung = [this] {
        // A code that names no rate takes the general one.
        if (!edMwstProzent->Record()) {
            edMwstProzent->Setzen(ArtikelMwstSatz(kErsatzSatz));
        }
        // The order counts: first the reference has its rate, then Schreiben passes it on to the
        // article, then BerechneMwst works with it, and only then are the amounts shown. Computing
        // before Schreiben would use the rate chosen before.
        edMwstProzent->Schreiben();
        FormArtikel()->BerechneMwst();
        preiseAnzeigen();
    };
    // nachInit supplies the defaults of a new record, nachRefresh shows the record in the controls
    // that are not bound.
    dsDataSource->onBeforeInit = TNotifyEvent(this, &TfmArtikelD::nachInit);
    dsDataSource->onAfterRefresh = TNotifyEvent(this, &TfmArtikelD::nachRefresh);
    activeControls->activeAtNew = edNummer;
    activeControls->activeAtChange = edBezeichnung;
    resize(560, 560);
}

TArtikel* TfmArtikelD::FormArtikel() const { return static_cast<TArtikel*>(dsDataSource->GetDataRec()); }

// Only sets fields of the new record; the controls follow in nachRefresh. Each default that needs
// a lookup is skipped when the lookup finds nothing, so a missing unit, rate or last number does
// not stop the creation of an article.
void TfmArtikelD::nachInit(QObject*)
{
    TArtikel* a = FormArtikel();
    a->fPreisPro = Currency(1);
    a->fZusatzTextAufRechung = true;
    // A new article counts in the unit with the lowest code.
    TBaseMengeneinheit me;
    me.GetPB()->SetStatusFilter({4, 9});
    int8_t k = 0;
    TKeyBuffer key {};
    // INT32_MIN sorts before any other code, so the search starts ahead of the first unit. With
    // units 3, 7 and 12 the new article gets the id of unit 3.
    TBaseMengeneinheit::MakeKeyCode(k, key, INT32_MIN);
    me.GetPB()->SetKeyNo(k);
    me.GetPB()->keyBuffer() = key;
    me.GetPB()->Get(9);
    if (me.GetPB()->status() == 0)
        a->fMengeneinheit_ID = me.fID;
    // The rate record lives only for this statement, its id is all the article keeps. Without a
    // rate the id is not set here, and Validate refuses to save as long as it is 0.
    if (auto satz = ArtikelMwstSatz(kStandardSatz))
        a->fMwst_Prozent_ID = static_cast<TBaseMwstProzent*>(satz.get())->fID;
    // The number follows the last one entered, at the same width.
    auto einst = TMandanteinstellungen::CreateAndInit<TMandantDivEinst2Rec>();
    const QString letzte = einst->LLetzteArtikelNummer().trimmed();
    // After "0041" the proposal is "0042". With no last number remembered nothing is proposed, and
    // the user has to enter one, because Validate rejects a blank number.
    if (!letzte.isEmpty())
        a->SNummer(IncStr(letzte, 1));
}

void TfmArtikelD::nachRefresh(QObject* s)
{
    TFormCustomDetail::dsDataSourceAfterRefresh(s);
    for (TStammVerweis* v : {edWarengruppe, edMengeneinheit, edMwstProzent, edKostenstelle, edKostentraeger, edProfitcenter, edKostenart})
        v->Anzeigen();
    // Must come after the references have been shown, as the text is read from the edit. Otherwise
    // the text of the article shown before would remain, and leaving the untouched group field
    // would look like a change and replace this article's VAT rate.
    fGruppeBeimEintritt = edWarengruppe->edit->text();
    einheitAnzeigen();
    preiseAnzeigen();
    zusatztextAnzeigen();
}

// The plain text decides, not the stored RTF: a document with formatting but only blanks as
// content counts as no text. nbZusatztextClick uses the same test when it stores, so label and
// record agree.
void TfmArtikelD::zusatztextAnzeigen()
{
    const bool vorhanden = !RTFToPlain(StrToAnsi(FormArtikel()->LArtikelText())).trimmed().isEmpty();
    QFont f = lbZusatztext->font();
    f.setBold(vorhanden);
    lbZusatztext->setFont(f);
    lbZusatztext->setText(vorhanden ? QStringLiteral("Zusatztext vorhanden") : QStringLiteral("Kein Zusatztext"));
}

void TfmArtikelD::nbZusatztextClick()
{
    TArtikel* a = FormArtikel();
    // The editor works on this local copy. When it is cancelled the method returns before the
    // record is touched and before the form is marked as changed.
    QByteArray text = StrToAnsi(a->LArtikelText());
    if (!RichTextBearbeiten(this, text, QStringLiteral("Text Editor")))
        return;
    // A text without a visible character is no text: the article keeps no empty document.
    a->SArtikelText(RTFToPlain(text).trimmed().isEmpty() ? QString() : AnsiToStr(text));
    // The text has no bound edit whose input would report the change, so the form is marked by
    // hand.
    SetDirtyData(true);
    zusatztextAnzeigen();
}

void TfmArtikelD::nbSprachenClick()
{
    // The texts belong to the article's id: a new article is saved first.
    if (!CheckSaved())
        return;
    TFremdsprachenTextConfig c;
    c.items.push_back({fsArtikelBezeichnung, QStringLiteral("&Bezeichnung:"), false});
    c.items.push_back({fsArtikelBezeichnung2, QStringLiteral("&Bezeichnung2:"), false});
    c.items.push_back({fsArtikelZusatztext, QStringLiteral("Zusatztext"), true});
    // The id is read only here, after CheckSaved has returned true. If saving is refused or fails
    // there, the dialog does not open.
    FremdsprachenTexteZeigen(this, nbSprachen, c, FormArtikel()->fID);
}

void TfmArtikelD::preiseAnzeigen()
{
    // fAntirekurs is above 0 while a method fills the price fields. preiseAnzeigen and
    // nettoGeaendert then return at once, so filling one field cannot start another round of
    // computing and filling.
    if (fAntirekurs > 0)
        return;
    ++fAntirekurs;
    TArtikel* a = FormArtikel();
    const auto setze = [](TMkNumericEdit* e, Currency v) {
        // A field that already holds the value is left alone, which keeps its text and cursor
        // position.
        if (e->GetAsCurrency() != v)
            e->SetAsCurrency(v);
    };
    setze(edNetto, Currency(a->fNetto));
    setze(edMwst, Currency(a->fMwst));
    setze(edBrutto, a->LBrutto());
    TMwstProzent* satz = a->LMwst_Prozent();
    // An article without a rate shows 0 here and not the percentage of the article shown before.
    setze(edProzentsatz, satz ? Currency(satz->fProzentsatz) : Currency());
    --fAntirekurs;
}

// Runs with each edit of the net field. With a rate of 20 %, a net price of 100.00 leads to VAT
// 20.00 and gross 120.00. The net field itself is not written back, since that would reformat the
// number under the user's cursor while it is being typed.
void TfmArtikelD::nettoGeaendert()
{
    if (fAntirekurs > 0)
        return;
    TArtikel* a = FormArtikel();
    a->fNetto = edNetto->GetAsCurrency();
    a->BerechneMwst();
    SetDirtyData(true);
    // Each increment needs its decrement on the way out. A return added between the two would
    // leave the counter above 0 and block all later price updates of this form.
    ++fAntirekurs;
    edMwst->SetAsCurrency(Currency(a->fMwst));
    edBrutto->SetAsCurrency(a->LBrutto());
    --fAntirekurs;
}

// Passes the group on to the article and, if the group's text has really changed, sets the VAT
// rate proposed by its revenue account.
void TfmArtikelD::warengruppeGeaendert()
{
    edWarengruppe->Schreiben();
    const QString text = edWarengruppe->edit->text();
    // Passing through the field without a change must not touch the rate. If the group was "5" on
    // loading and the user has since picked another rate by hand, leaving the field with "5" still
    // in it keeps that rate.
    if (text == fGruppeBeimEintritt)
        return;
    fGruppeBeimEintritt = text;
    auto* gruppe = static_cast<TBaseWarengruppe*>(edWarengruppe->Record());
    // Without a group, or with one that has no revenue account, there is nothing to propose and
    // the article keeps its rate.
    if (!gruppe || gruppe->fBuchKontoKU_ID == 0)
        return;
    // The group's revenue account proposes the rate: its own, else the general one.
    int32_t code = kStandardSatz;
    TSachkonto sk;
    sk.GetPB()->SetStatusFilter({4, 9});
    TBaseKonto k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyKonto_ID(gruppe->fBuchKontoKU_ID);
    k.GetPB()->Curr();
    // The path runs from the group's account to its general ledger account and from there to the
    // VAT rate. If a link is 0 or its record cannot be read, code keeps the value of
    // kStandardSatz.
    if (k.GetPB()->status() == 0 && k.fSachkonto_ID != 0) {
        sk.SetKeyID(k.fSachkonto_ID);
        sk.GetPB()->Curr();
        if (sk.GetPB()->status() == 0 && sk.fMwst_Prozent_ID != 0) {
            TBaseMwstProzent s;
            s.GetPB()->SetStatusFilter({4, 9});
            s.SetKeyID(sk.fMwst_Prozent_ID);
            s.GetPB()->Curr();
            if (s.GetPB()->status() == 0)
                code = s.fCode;
        }
    }
    // Only the code is carried over, not the id of the rate found. ArtikelMwstSatz reads the rate
    // again for the country of the tax office, so if the account points to code 2 of another
    // country, the article gets code 2 of the client's own.
    edMwstProzent->Setzen(ArtikelMwstSatz(code));
    edMwstProzent->Schreiben();
    FormArtikel()->BerechneMwst();
    preiseAnzeigen();
}

// The unit's name stands behind the price quantity; a dash shows that no unit is chosen.
void TfmArtikelD::einheitAnzeigen()
{
    auto* me = static_cast<TBaseMengeneinheit*>(edMengeneinheit->Record());
    lbEinheit->setText(me ? me->LBezeichnung().trimmed() : QStringLiteral("-"));
}

void TfmArtikelD::Validate()
{
    TFormBaseGeloeschtD::Validate();
    if (edNummer->text().trimmed().isEmpty())
        EValidationViolation::CreateAndRaise(QStringLiteral("Die Artikelnummer darf nicht leer sein!"), 0, edNummer);
    // The number is checked in the edit, but the rate in the record, so a rate has to be passed on
    // with Schreiben before it counts here. The edit handed over names the control the message
    // belongs to.
    if (FormArtikel()->fMwst_Prozent_ID == 0)
        EValidationViolation::CreateAndRaise(QStringLiteral("Der Mwst-Prozentsatz darf nicht leer sein!"), 0, edMwstProzent->edit);
}

void TfmArtikelD::Save()
{
    // Read before the base class saves, because the form's mode may be a different one afterwards.
    const bool neu = InsertModes.Contains(fMode);
    TArtikel* a = FormArtikel();
    // Net and VAT are taken from the field once more, so that the amounts stored belong to the net
    // price on the screen and to the rate in the record.
    a->fNetto = edNetto->GetAsCurrency();
    a->BerechneMwst();
    TFormBaseGeloeschtD::Save();
    // A change to an existing article must not move the counter. If "0050" was entered last,
    // saving "0010" again leaves the next proposal at "0051".
    if (!neu)
        return;
    // Inside the form's transaction: the next proposal counts on from this number.
    auto einst = TMandanteinstellungen::CreateAndInit<TMandantDivEinst2Rec>();
    einst->SLetzteArtikelNummer(a->LNummer().trimmed());
    einst->GetPB()->Update();
}

// ---------------------------------------------------------------- browse

TfmArtikelB::TfmArtikelB(QWidget* owner) : TFormBaseGeloeschtB(owner)
{
    setObjectName(QStringLiteral("fmArtikelB"));
    setWindowTitle(QStringLiteral("Artikel"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TArtikel::StaticClass());
    lvData->AddColumn(QStringLiteral("Nummer"), 55, taLeftJustify, QStringLiteral("Nummer"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Bezeichnung"), 220, taLeftJustify, QStringLiteral("Bezeichnung"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Bezeichnung 2"), 200, taLeftJustify, QStringLiteral("Bezeichnung_2"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Netto"), 80, taRightJustify, QStringLiteral("Netto"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Mwst-Prozent"), 70, taRightJustify, QStringLiteral("Mwst_Prozent_ID"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Mwst"), 80, taRightJustify, QStringLiteral("Mwst"), dsDataSource);
    // Gross has no field of its own, so the column is bound to the net field and gets its text
    // from the handler below. The rate column likewise is bound to the id, and the handler puts
    // the percentage in its place.
    lvData->AddColumn(QStringLiteral("Brutto"), 90, taRightJustify, QStringLiteral("Netto"), dsDataSource);
    // Rate and gross are the article's own computations, not stored fields.
    lvData->onGetText = TGetTextEvent(this, this, [](QObject*, void* instance, int col, QString& text) {
        // The row arrives as an untyped pointer. It is first turned back into TRecord and only
        // then into the article class, the order to keep for a pointer that passed through void.
        auto* a = static_cast<TArtikel*>(static_cast<TRecord*>(instance));
        // The columns count from 0 in the order of the AddColumn calls: 3 is net, 4 the rate, 5
        // VAT and 6 gross. A column inserted further up shifts these numbers. Columns 0 to 2 keep
        // the text they come with, and an article without a rate shows an empty cell.
        if (col == 3 || col == 5 || col == 6)
            text = FormatCurrencyText(col == 3 ? Currency(a->fNetto) : col == 5 ? Currency(a->fMwst) : a->LBrutto());
        else if (col == 4)
            text = a->LMwst_Prozent() ? FormatCurr(QStringLiteral("0.##%"), Currency(a->LMwst_Prozent()->fProzentsatz)) : QString();
    });
    lvData->Loaded();
    int8_t k = 0;
    TKeyBuffer key {};
    // The empty number makes this a key at the start of the number order; here it serves to learn
    // the key's number, by which the list is then sorted.
    TBaseArtikel::MakeKeyNummer(k, key, QString());
    SetKeyNo(k);
    resize(720, 400);
}
