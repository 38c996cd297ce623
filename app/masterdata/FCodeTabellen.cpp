/*
 * Builds the detail and browse forms of many small code tables from one description per table.
 * Each constant in codetabellen holds captions, database table, input fields, list columns and
 * switches, and the two base forms read it in their constructors to create bound controls, columns
 * and extra buttons. The concrete form classes at the end only pass their constant on. The forms
 * keep consulting the description afterwards, for locks, search and renumbering, so the constants
 * must outlive them. A reference definition for picking OeNB service types closes the code.
 */
#include "app/masterdata/FCodeTabellen.h"

#include "app/masterdata/BelegarchivRelation.h"

#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/services/DMandantExMerkmale.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccRecord.h"
#include "base/values/TypInfo.h"

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

// Hands out a reference to one shared hook, so another module can assign the dialog that edits
// translations. As a function-local static it is constructed on first use and can be assigned even
// during static initialisation. While it is empty, nbSprachenClick shows a message instead.
TFremdsprachenOeffnen& FremdsprachenOeffnen()
{
    static TFremdsprachenOeffnen f;
    return f;
}

namespace codetabellen {

namespace {
// Shared columns for tables with a numeric code, hence the right-aligned first column; tables with
// text codes spell out their own left-aligned one. It must stay above the tables, because objects
// in one source file are initialised in order of definition and the tables read it at that moment.
const std::vector<TCodeSpalte> kCodeBez = {{"Code", 60, "Code", true}, {"Bezeichnung", 240, "Bezeichnung", false}};
// The tables store this function itself and not its result, so the form class is only determined
// when somebody asks for it.
template <class T>
TFormClass detailVon()
{
    return TFormClass::Of<T>();
}
} // namespace

// The values are positional: name, detail caption, browse caption, database table, code proposal,
// halves, input fields, list columns, sort button, translation kind, search mode, hidden ID,
// internal-admin lock and detail form. The name also goes into the forms' object names, so
// Lieferbedingung gives fmLieferbedingungD.
const TCodeTabelle Lieferbedingung {"Lieferbedingung", "Lieferbedingung", "Lieferbedingungen", "Lieferbedingung", cvHaelfte, true,
                                    {{"Code", "&Code:", 3, cfZahl}, {"Bezeichnung", "&Bezeichnung:", 50, cfText}},
                                    kCodeBez, true, fsLieferbedingungBez, csStandard, 0, false, detailVon<TfmLieferbedingungD>};
// The -1 means no translations, so the detail form gets no languages button. Matchcode can be
// edited but has no column in the list.
const TCodeTabelle Branche {"Branche", "Branche", "Branchen", "Branche", cvHaelfte, true,
                            {{"Code", "&Code:", 5, cfZahl}, {"Bezeichnung", "&Bezeichnung:", 30, cfText}, {"Matchcode", "&Matchcode:", 3, cfGross}},
                            kCodeBez, true, -1, csStandard, 0, false, detailVon<TfmBrancheD>};
const TCodeTabelle Gebiet {"Gebiet", "Gebiet", "Gebiete", "Gebiet", cvHaelfte, true,
                           {{"Code", "&Code:", 5, cfZahl}, {"Bezeichnung", "&Bezeichnung:", 30, cfText}},
                           kCodeBez, true, -1, csStandard, 0, false, detailVon<TfmGebietD>};
const TCodeTabelle Gruppe {"Gruppe", "Gruppe", "Gruppen", "Gruppe", cvHaelfte, true,
                           {{"Code", "&Code:", 5, cfZahl}, {"Bezeichnung", "&Bezeichnung:", 30, cfText}, {"Matchcode", "&Matchcode:", 3, cfGross}},
                           kCodeBez, true, -1, csStandard, 0, false, detailVon<TfmGruppeD>};
const TCodeTabelle Versandart {"Versandart", "Versandart", "Versandarten", "Versandart", cvHaelfte, true,
                               {{"Code", "&Code:", 5, cfZahl}, {"Bezeichnung", "&Bezeichnung:", 50, cfText}},
                               kCodeBez, true, fsVersandartBez, csStandard, 0, false, detailVon<TfmVersandartD>};
// Without halves there is a single browse form, and the customer flag its class passes on has no
// effect.
const TCodeTabelle Preisliste {"Preisliste", "Preisliste", "Preislisten", "Preisliste", cvTabelle, false,
                               {{"Code", "&Code:", 5, cfZahl}, {"Bezeichnung", "&Bezeichnung:", 30, cfText}},
                               kCodeBez, false, -1, csStandard, 0, false, detailVon<TfmPreislisteD>};
const TCodeTabelle Tour {"Tour", "Tour", "Touren", "Tour", cvTabelle, false,
                         {{"Code", "&Code:", 5, cfZahl}, {"Bezeichnung", "&Bezeichnung:", 30, cfText}},
                         kCodeBez, false, -1, csStandard, 0, false, detailVon<TfmTourD>};
// The check box has length 0 because the constructor reads no length for that kind of field.
const TCodeTabelle Abteilung {"Abteilung", "Abteilung", "Abteilungen", "Abteilung", cvTabelle, false,
                              {{"Code", "&Code:", 5, cfZahl},
                               {"Bezeichnung", "&Bezeichnung:", 30, cfText},
                               {"Massenaussendung", "Mass&enaussendung erlaubt", 0, cfCheck}},
                              kCodeBez, true, -1, csStandard, 0, false, detailVon<TfmAbteilungD>};
// The 1 before the admin switch is the hidden ID: the browse form's standard filter drops the
// record with ID 1. The code is upper-case text, so the shared numeric columns do not fit.
const TCodeTabelle Kontaktart {"Kontaktart", "Kontaktart", "Kontaktarten", "Kontaktart", cvKeiner, false,
                               {{"Code", "Code:", 3, cfGross}, {"Bezeichnung", "Bezeichnung:", 50, cfText}},
                               {{"Code", 60, "Code", false}, {"Bezeichnung", 240, "Bezeichnung", false}},
                               false, -1, csStandard, 1, false, detailVon<TfmKontaktartD>};
// The order of the fields matters: Kurzbezeichnung stands second and so gets the focus when a
// record is changed. csZahlOderText makes EvalFind choose the search key from what was typed.
const TCodeTabelle Mengeneinheit {"Mengeneinheit", "Mengeneinheit", "Mengeneinheiten", "Mengeneinheit", cvTabelle, false,
                                  {{"Code", "&Code:", 5, cfZahl},
                                   {"Kurzbezeichnung", "&Kurzbezeichnung:", 5, cfText},
                                   {"Bezeichnung", "&Bezeichnung:", 30, cfText}},
                                  {{"Code", 60, "Code", true}, {"Kurzbez", 70, "Kurzbezeichnung", false}, {"Bezeichnung", 200, "Bezeichnung", false}},
                                  false, -1, csZahlOderText, 0, false, detailVon<TfmMengeneinheitD>};
const TCodeTabelle Hierarchie {"Hierarchie", "Hierarchie", "Hierarchien", "Hierarchie", cvTabelle, false,
                               {{"Code", "&Code:", 3, cfZahl}, {"Bezeichnung", "&Bezeichnung:", 30, cfText}},
                               kCodeBez, false, -1, csStandard, 0, false, detailVon<TfmHierarchieD>};
// The codes here are free text of up to 12 characters, which explains the wider, left-aligned code
// column.
const TCodeTabelle KoreZusatzfeld1 {"KoreZusatzfeld1", "Kore Zusatzfeld1", "Kostenrechnung Zusatzfeld 1", "KoreZusatzfeld1", cvKeiner, false,
                                    {{"Code", "&Code:", 12, cfText}, {"Bezeichnung", "&Bezeichnung:", 40, cfText}},
                                    {{"Code", 90, "Code", false}, {"Bezeichnung", 240, "Bezeichnung", false}},
                                    false, -1, csStandard, 0, false, detailVon<TfmKorezusatzfeld1D>};
const TCodeTabelle KoreZusatzfeld2 {"KoreZusatzfeld2", "Kore Zusatzfeld2", "Kostenrechnung Zusatzfeld 2", "KoreZusatzfeld2", cvKeiner, false,
                                    {{"Code", "&Code:", 12, cfText}, {"Bezeichnung", "&Bezeichnung:", 40, cfText}},
                                    {{"Code", 90, "Code", false}, {"Bezeichnung", 240, "Bezeichnung", false}},
                                    false, -1, csStandard, 0, false, detailVon<TfmKorezusatzfeld2D>};
const TCodeTabelle KoreZusatzfeld3 {"KoreZusatzfeld3", "Kore Zusatzfeld 3", "Kostenrechnung Zusatzfeld 3", "KoreZusatzfeld3", cvKeiner, false,
                                    {{"Code", "&Code:", 12, cfText}, {"Bezeichnung", "&Bezeichnung:", 40, cfText}},
                                    {{"Code", 90, "Code", false}, {"Bezeichnung", 200, "Bezeichnung", false}},
                                    false, -1, csStandard, 0, false, detailVon<TfmKorezusatzfeld3D>};
const TCodeTabelle KoreZusatzfeld4 {"KoreZusatzfeld4", "Kore Zusatzfeld 4", "Kostenrechnung Zusatzfeld 4", "KoreZusatzfeld4", cvKeiner, false,
                                    {{"Code", "&Code:", 12, cfText}, {"Bezeichnung", "&Bezeichnung:", 40, cfText}},
                                    {{"Code", 90, "Code", false}, {"Bezeichnung", 200, "Bezeichnung", false}},
                                    false, -1, csStandard, 0, false, detailVon<TfmKorezusatzfeld4D>};
// The key field is called Sprache here, not Code, so Feld("Code") finds nothing on this form.
const TCodeTabelle Sprache {"Sprache", "Sprache", "Sprachen", "Sprache", cvKeiner, false,
                            {{"Sprache", "&Kurzbezeichnung:", 3, cfGross}, {"Bezeichnung", "&Bezeichnung:", 30, cfText}},
                            {{"Sprache", 60, "Sprache", false}, {"Bezeichnung", 240, "Bezeichnung", false}},
                            false, -1, csStandard, 0, false, detailVon<TfmSpracheD>};
// FormAdjustButtons recognises this table by its address, so a copy of the constant would lose the
// special rule for cash-basis companies.
const TCodeTabelle MwstBereich {"MwstBereich", "Mwst-Bereich", "Mwst-Bereiche", "Mwst_Bereich", cvTabelle, false,
                                {{"Code", "&Code:", 5, cfZahl},
                                 {"Bezeichnung", "&Bezeichnung:", 30, cfText},
                                 {"Kammerumlage", "&Kammerumlage", 0, cfCheck},
                                 {"NichtVstAbzugsberch", "&nicht vorsteuerabzugsberechtigt", 0, cfCheck}},
                                {{"Code", 60, "Code", true}, {"Kammerumlage", 90, "Kammerumlage", false}, {"Bezeichnung", 200, "Bezeichnung", false}},
                                false, -1, csStandard, 0, false, detailVon<TfmMwstBereichD>,
                                // the chamber levy shows as "J" or nothing
                                [](TRecord* r, int spalte) {
                                    // Columns count from zero, so 1 is Kammerumlage, the second
                                    // entry in the list above; moving the columns means changing
                                    // this number. The null string for the other columns tells the
                                    // browse form to keep the text it already has.
                                    return spalte == 1 ? (static_cast<TBaseMwstBereich*>(r)->fKammerumlage ? QStringLiteral("J") : QStringLiteral(""))
                                                       : QString();
                                }};
// The true before the detail form is the internal-admin lock: other users can open the list and
// the records, but OK and the editing buttons are disabled.
const TCodeTabelle OeNBLeistungsart {"OeNBLeistungsart", "Dienstleistungsart OeNB", "Dienstleistungsarten OeNB", "OeNB_Leistungsart",
                                     cvTabelle, false,
                                     {{"Code", "Code:", 11, cfZahl},
                                      {"Bezeichnung", "Bezeichnung:", 100, cfText},
                                      {"GueltigVon", "Gueltig ab:", 0, cfDatum},
                                      {"GueltigBis", "Gueltig bis:", 0, cfDatum}},
                                     {{"Code", 60, "Code", true},
                                      {"Bezeichnung", 240, "Bezeichnung", false},
                                      {"Gültig ab", 80, "GueltigVon", false},
                                      {"Gültig bis", 80, "GueltigBis", false}},
                                     false, -1, csStandard, 0, true, detailVon<TfmOeNBLeistungsartD>};
// The nullptr stands for the missing column text function and is needed to reach the last switch,
// which adds the Belegarchiv parts to both forms.
const TCodeTabelle Profitcenter {"Profitcenter", "Profitcenter", "Profitcenter", "Profitcenter", cvTabelle, false,
                                 {{"Code", "Code:", 12, cfGross},
                                  {"Bezeichnung", "Bezeichnung:", 40, cfText},
                                  {"Verantwortlicher", "Verantwortlicher:", 50, cfText}},
                                 {{"Code", 90, "Code", false}, {"Bezeichnung", 240, "Bezeichnung", false}},
                                 false, fsPrfBezeichnung, csStandard, 0, false, detailVon<TfmProfitcenterD>, nullptr, true};

} // namespace codetabellen

// ---------------------------------------------------------------- detail

TfmCodeTabelleD::TfmCodeTabelleD(QWidget* owner, const TCodeTabelle& tabelle) : TFormBaseKuLiD(owner), fTabelle(tabelle)
{
    // The controls are created in the order of the field list, which thereby sets the row order,
    // Qt's default tab order and the first focus.
    setObjectName(QStringLiteral("fm%1D").arg(QLatin1String(tabelle.name)));
    setWindowTitle(QString::fromUtf8(tabelle.detailCaption));
    fHaelften = tabelle.haelften;
    fCodeVorschlag = tabelle.vorschlag;
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TMandantMerkmale::MBRC(QString::fromLatin1(tabelle.tabelle)));
    auto* form = new QFormLayout(pnClient);
    for (const TCodeFeld& f : tabelle.felder) {
        QWidget* w = nullptr;
        TMkCompoData* data = nullptr;
        // Captions are read as UTF-8 and may contain umlauts, while field and table names are read
        // as Latin-1 and should stay plain ASCII.
        const QString caption = QString::fromUtf8(f.caption);
        switch (f.art) {
        // A check box carries its own caption, so its row has an empty label and the label step
        // further down skips it.
        case cfCheck: {
            auto* c = new TMkCheckBox(caption, pnClient);
            data = c->Data();
            w = c;
            form->addRow(QString(), c);
            break;
        }
        case cfZahl: {
            auto* e = new TMkNumericEdit(pnClient);
            e->SetDecimalLen(0);
            // The length counts characters: 3 for Lieferbedingung allows codes up to 999.
            e->setMaxLength(f.laenge);
            e->setMaximumWidth(110);
            data = e->Data();
            w = e;
            break;
        }
        case cfBetrag: {
            auto* e = new TMkNumericEdit(pnClient);
            e->SetDecimalLen(2);
            e->SetSigned(true);
            e->SetPunctuated(true);
            e->setMaxLength(f.laenge);
            e->setMaximumWidth(140);
            data = e->Data();
            w = e;
            break;
        }
        case cfDatum: {
            auto* e = new TMkDateEditEx(pnClient);
            e->SetEmptyDate(true);
            e->setMaximumWidth(110);
            data = e->Data();
            w = e;
            break;
        }
        default: {
            auto* e = new TMkEdit(pnClient);
            e->setMaxLength(f.laenge);
            if (f.art == cfGross)
                e->setProperty("upperCase", true);
            data = e->Data();
            w = e;
            break;
        }
        }
        // The object name is "ed" plus the field name, for example edCode, for check boxes as
        // well.
        w->setObjectName(QStringLiteral("ed") + QString::fromLatin1(f.feld));
        data->SetDataSource(dsDataSource);
        // The name must match a property of the record class exactly, since it is the only link
        // between the control and the data.
        data->SetFieldName(QString::fromLatin1(f.feld));
        if (f.art != cfCheck) {
            auto* l = new QLabel(caption, pnClient);
            // The buddy makes the caption's shortcut work, so Alt+C in "&Code:" jumps to the edit.
            // It is set by hand because a form layout sets none for a label object, least of all
            // when the row holds a nested layout.
            l->setBuddy(w);
            if (f.einheit) {
                auto* zeile = new QHBoxLayout;
                zeile->addWidget(w);
                zeile->addWidget(new QLabel(QString::fromUtf8(f.einheit), pnClient));
                zeile->addStretch();
                form->addRow(l, zeile);
            } else {
                form->addRow(l, w);
            }
        }
        if (auto* le = qobject_cast<QLineEdit*>(w)) {
            // textEdited fires for typing but not for setText. Loading a record therefore does not
            // mark the form as changed, and the setText below does not call this handler again.
            // The flag gross is copied into the lambda because the loop variable is gone by then.
            connect(le, &QLineEdit::textEdited, this, [this, le, gross = f.art == cfGross](const QString& t) {
                if (gross && t != t.toUpper()) {
                    // setText moves the cursor to the end, so its position is saved and restored;
                    // otherwise typing in the middle of a word would jump.
                    const int pos = le->cursorPosition();
                    le->setText(t.toUpper());
                    le->setCursorPosition(pos);
                }
                SetDirtyData(true);
            });
        } else if (auto* cb = qobject_cast<QCheckBox*>(w)) {
            // clicked reports user action only, unlike toggled, which would also fire when loading
            // a record sets the box.
            connect(cb, &QCheckBox::clicked, this, [this] { SetDirtyData(true); });
        }
        fFelder.emplace_back(QString::fromLatin1(f.feld), w);
    }
    // Kinds start at 0 and a negative value means none. nbSprachen is created only here, so code
    // using it must expect tables without the button.
    if (tabelle.sprachenArt >= 0) {
        nbSprachen = new QPushButton(QStringLiteral("&Sprachen..."), pnClient);
        nbSprachen->setObjectName(QStringLiteral("nbSprachen"));
        form->addRow(QString(), nbSprachen);
        connect(nbSprachen, &QPushButton::clicked, this, [this] { TApplication::Instance().Guard(this, [this] { nbSprachenClick(); }); });
    }
    if (tabelle.belegarchiv)
        form->addRow(QString(), BelegarchivButton(this));
    if (!fFelder.empty()) {
        // The code is typed first for a new record, the description for a change.
        activeControls->activeAtNew = fFelder.front().second;
        // The second field is simply taken by position: usually Bezeichnung, but Kurzbezeichnung
        // for Mengeneinheit. With a single field, that one serves both cases.
        activeControls->activeAtChange = fFelder.size() > 1 ? fFelder[1].second : fFelder.front().second;
    }
    // The height grows by 30 per field: two fields give 180, the four of MwstBereich give 240.
    resize(420, 120 + 30 * int(fFelder.size()));
}

// Looks a control up by its field name, without the "ed" prefix. The result is nullptr when the
// table has no such field, so callers must check it.
QWidget* TfmCodeTabelleD::Feld(const char* feld) const
{
    for (const auto& [name, w] : fFelder)
        if (name == QLatin1String(feld))
            return w;
    return nullptr;
}

// The lock is applied after the base class has loaded, so that it has the last word on the OK
// button.
void TfmCodeTabelleD::DoLoad()
{
    TFormBaseKuLiD::DoLoad();
    if (fTabelle.nurInternerAdmin && !InternerAdmin)
        DisableOK();
}

void TfmCodeTabelleD::nbSprachenClick()
{
    // Translations are attached to the record's ID, so the user must first have settled open
    // changes; if CheckSaved refuses, nothing opens.
    if (!CheckSaved())
        return;
    // The dialog gets the caption as it stands in the table, including "&" and colon. It stays
    // empty if the table has no field named Bezeichnung.
    QString label;
    for (const TCodeFeld& f : fTabelle.felder)
        if (QLatin1String(f.feld) == QLatin1String("Bezeichnung"))
            label = QString::fromUtf8(f.caption);
    TRecord* rec = dsDataSource->GetDataRec();
    // The ID is read by property name because the record class differs from table to table and no
    // common type is at hand here.
    const int32_t id = int32_t(GetOrdProp(TInstance(rec), GetPublishedPropInfo(rec->ClassType(), QStringLiteral("ID"))));
    if (!FremdsprachenOeffnen()) {
        UiServices().MessageDlg(QStringLiteral("\"Sprachen...\" ist in dieser Version noch nicht verfügbar."), mtInformation, mbOKOnly, 0);
        return;
    }
    FremdsprachenOeffnen()(this, nbSprachen, fTabelle.sprachenArt, label, id);
}

// ---------------------------------------------------------------- browse

TfmCodeTabelleB::TfmCodeTabelleB(QWidget* owner, const TCodeTabelle& tabelle, bool fuerKunde)
    : TFormBaseKuLiB(owner), fTabelle(tabelle)
{
    // Only divided tables get the KU or LI part, which keeps their two browse forms apart:
    // fmKUBrancheB and fmLIBrancheB, but plain fmTourB.
    setObjectName(QStringLiteral("fm%1%2B").arg(tabelle.haelften ? (fuerKunde ? QStringLiteral("KU") : QStringLiteral("LI")) : QString(),
                                                 QLatin1String(tabelle.name)));
    setWindowTitle(QString::fromUtf8(tabelle.browseCaption));
    fHaelften = tabelle.haelften;
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TMandantMerkmale::MBRC(QString::fromLatin1(tabelle.tabelle)));
    for (const TCodeSpalte& s : tabelle.spalten)
        lvData->AddColumn(QString::fromUtf8(s.caption), s.breite, s.rechts ? taRightJustify : taLeftJustify,
                          QString::fromLatin1(s.prop), dsDataSource, s.format ? QString::fromLatin1(s.format) : QString());
    if (tabelle.spaltenText)
        lvData->onGetText = TGetTextEvent(this, this, [text = tabelle.spaltenText](QObject*, void* instance, int col, QString& t) {
            // The test is for null and not for empty, so a column function can also blank a cell
            // on purpose. A null result leaves the text passed in untouched.
            const QString eigen = text(static_cast<TRecord*>(instance), col);
            if (!eigen.isNull())
                t = eigen;
        });
    lvData->Loaded();
    if (tabelle.belegarchiv)
        BelegarchivBrowse(this);
    // Tables without a deleted flag have nothing for the deleted-flag views to tell apart.
    const bool mitFlag = GetPublishedPropInfo(dsDataSource->RecClass(), QStringLiteral("Geloescht")) != nullptr;
    for (QAction* a : {N10, miAktiveAnzeigen, miAlleAnzeigen, miGeloeschteAnzeigen})
        a->setVisible(mitFlag);
    // The existing handler is kept and called first by the new one. The extra condition can only
    // hide a record, never bring back one the standard filter rejected.
    const auto standard = fiStandard->onFilter;
    // 0 means that no record is hidden. The ID is copied into the handler, and objects that are
    // not records keep the standard result.
    if (tabelle.verborgeneID != 0)
        fiStandard->onFilter = [standard, id = tabelle.verborgeneID](TObject* s, TObject* instance, bool& displayIf) {
            standard(s, instance, displayIf);
            auto* rec = dynamic_cast<TRecord*>(instance);
            if (displayIf && rec)
                displayIf = GetOrdProp(TInstance(rec), GetPublishedPropInfo(rec->ClassType(), QStringLiteral("ID"))) != id;
        };
    if (tabelle.sortieren) {
        nbSortieren = new QPushButton(QStringLiteral("&Sortieren"), pnButtons);
        nbSortieren->setObjectName(QStringLiteral("nbSortieren"));
        // The button already belongs to the panel through its parent; the layout only places it.
        if (pnButtons->layout())
            pnButtons->layout()->addWidget(nbSortieren);
        connect(nbSortieren, &QPushButton::clicked, this, [this] { TApplication::Instance().Guard(this, [this] { nbSortierenClick(); }); });
    }
    // Undivided tables never reach this call, so the flag given to the constructor does not count
    // for them. nbSortierenClick allows for that.
    if (tabelle.haelften)
        SetfuerKunde(fuerKunde);
    resize(520, 360);
}

// Runs after the base class and only ever disables buttons, so whatever the base has locked stays
// locked.
void TfmCodeTabelleB::FormAdjustButtons(QObject* sender)
{
    TFormBaseKuLiB::FormAdjustButtons(sender);
    // With the lock the four editing buttons go off together. The cash-basis rule is separate,
    // touches only nbNeu, and does not apply while no company record is loaded.
    bool sperren = fTabelle.nurInternerAdmin && !InternerAdmin;
    // Cash-basis companies keep no VAT areas of their own, they only use those that exist.
    if (&fTabelle == &codetabellen::MwstBereich && firmenStamm && firmenStamm->fEinAus_Modus)
        SecuritysafeSetEnabled(nbNeu, false);
    if (sperren)
        for (QPushButton* b : {nbAendern, nbNeu, nbVorbild, nbLoeschen})
            SecuritysafeSetEnabled(b, false);
}

// Chooses the key before the base class searches, so the search runs on the right index. An empty
// search box leaves the current key alone.
void TfmCodeTabelleB::EvalFind(QWidget* control, bool force)
{
    // Units: a number is looked up by code, any other text by the short name.
    if (fTabelle.suche == csZahlOderText && !edFind->text().trimmed().isEmpty()) {
        bool zahl = false;
        edFind->text().trimmed().toInt(&zahl);
        // Key 1 is the code and key 2 the short name. "12" gives 1 and "kg" gives 2; so does
        // "1,5", because only whole numbers within the int range count as a number.
        const int gewuenscht = zahl ? 1 : 2;
        if (GetKeyNo() != gewuenscht) {
            // The text is saved across the index change and put back, so the search uses what the
            // user typed whatever SetIndex does to the box.
            const QString text = edFind->text();
            SetIndex(gewuenscht);
            edFind->setText(text);
        }
    }
    TFormBaseKuLiB::EvalFind(control, force);
}

// The renumbering gets a fresh record of the table's class as its working record, deleted on
// leaving the method, so the list's current record is not touched. The list is reloaded only if
// something was reported as done.
void TfmCodeTabelleB::nbSortierenClick()
{
    std::unique_ptr<TRecord> rec(dsDataSource->RecClass()->Create());
    rec->SetDictionary(dsDataSource->Dictionary());
    // For an undivided table the first argument is always true; for a divided one it names the
    // half on display, so the other half's flag is never passed.
    if (CodesUmnummerieren(fFuerKunde || !fTabelle.haelften, rec.get()))
        RefreshData();
}

// ---------------------------------------------------------------- the tables' classes

#define QK_CODE_D(Name, Tabelle) \
    Tfm##Name##D::Tfm##Name##D(QWidget* owner) : TfmCodeTabelleD(owner, codetabellen::Tabelle) { }
// Takes the full class name, unlike the detail macro, because one divided table serves two classes
// that differ only in the last argument.
#define QK_CODE_B(Klasse, Tabelle, Kunde) \
    Klasse::Klasse(QWidget* owner) : TfmCodeTabelleB(owner, codetabellen::Tabelle, Kunde) { }

// The first argument becomes part of the class name and the second is the constant; they differ in
// spelling for Korezusatzfeld1 and KoreZusatzfeld1. A new table needs its constant, a detail line
// and one browse line, or two browse lines if it is divided.
QK_CODE_D(Lieferbedingung, Lieferbedingung)
QK_CODE_D(Branche, Branche)
QK_CODE_D(Gebiet, Gebiet)
QK_CODE_D(Gruppe, Gruppe)
QK_CODE_D(Versandart, Versandart)
QK_CODE_D(Preisliste, Preisliste)
QK_CODE_D(Tour, Tour)
QK_CODE_D(Abteilung, Abteilung)
QK_CODE_D(Kontaktart, Kontaktart)
QK_CODE_D(Mengeneinheit, Mengeneinheit)
QK_CODE_D(Hierarchie, Hierarchie)
QK_CODE_D(Korezusatzfeld1, KoreZusatzfeld1)
QK_CODE_D(Korezusatzfeld2, KoreZusatzfeld2)
QK_CODE_D(Korezusatzfeld3, KoreZusatzfeld3)
QK_CODE_D(Korezusatzfeld4, KoreZusatzfeld4)
QK_CODE_D(Sprache, Sprache)
QK_CODE_D(MwstBereich, MwstBereich)
QK_CODE_D(OeNBLeistungsart, OeNBLeistungsart)
QK_CODE_D(Profitcenter, Profitcenter)
QK_CODE_B(TfmKULieferbedingungB, Lieferbedingung, true)
QK_CODE_B(TfmLILieferbedingungB, Lieferbedingung, false)
QK_CODE_B(TfmKUBrancheB, Branche, true)
QK_CODE_B(TfmLIBrancheB, Branche, false)
QK_CODE_B(TfmKUGebietB, Gebiet, true)
QK_CODE_B(TfmLIGebietB, Gebiet, false)
QK_CODE_B(TfmKUGruppeB, Gruppe, true)
QK_CODE_B(TfmLIGruppeB, Gruppe, false)
QK_CODE_B(TfmKUVersandartB, Versandart, true)
QK_CODE_B(TfmLIVersandartB, Versandart, false)
QK_CODE_B(TfmPreislisteB, Preisliste, true)
QK_CODE_B(TfmTourB, Tour, true)
QK_CODE_B(TfmAbteilungB, Abteilung, true)
QK_CODE_B(TfmKontaktartB, Kontaktart, true)
QK_CODE_B(TfmMengeneinheitB, Mengeneinheit, true)
QK_CODE_B(TfmHierarchieB, Hierarchie, true)
QK_CODE_B(TfmKoreZusatzfeld1B, KoreZusatzfeld1, true)
QK_CODE_B(TfmKoreZusatzfeld2B, KoreZusatzfeld2, true)
QK_CODE_B(TfmKoreZusatzfeld3B, KoreZusatzfeld3, true)
QK_CODE_B(TfmKoreZusatzfeld4B, KoreZusatzfeld4, true)
QK_CODE_B(TfmSpracheB, Sprache, true)
QK_CODE_B(TfmMwstBereichB, MwstBereich, true)
QK_CODE_B(TfmOeNBLeistungsartB, OeNBLeistungsart, true)
QK_CODE_B(TfmProfitcenterB, Profitcenter, true)

const TStammVerweis::TDef& OeNBLeistungsartVerweis()
{
    // Built once on the first call and valid until the program ends, so callers may keep the
    // reference. Typed text is trimmed and turned into a number for the key: " 42 " searches for
    // code 42, while text that is not a number becomes 0. The casts rely on the records being of
    // the class named first.
    static const TStammVerweis::TDef def {
        TBaseOeNBLeistungsart::StaticClass(), [] { return TFormClass::Of<TfmOeNBLeistungsartB>(); },
        [](const QString& t, int8_t& k, TKeyBuffer& key) { TBaseOeNBLeistungsart::MakeKeyCode(k, key, t.trimmed().toInt()); },
        [](TRecord* r) { return QString::number(static_cast<TBaseOeNBLeistungsart*>(r)->fCode); },
        [](TRecord* r) { return static_cast<TBaseOeNBLeistungsart*>(r)->LBezeichnung(); }};
    return def;
}
