// The VAT page of the evaluations window: the tax office, the period that follows from its
// return kind and the options, the rebooking's document, and "Weiter" that fills the VAT print
// job and runs it. Computing, marking, rebooking, printing and the files are the job's.
#include "app/accountingreports/AuswertungDatum.h"
#include "app/accountingreports/AuswertungUVA.h"
#include "app/accountingreports/FBuchhaltungAuswertung.h"
#include "app/printing/ListenDruck.h"
#include "app/vat/UVABerechnung.h"
#include "app/vat/UVADruck.h"
#include "app/vat/UVAFinanzOnline.h"
#include "app/vat/forms/FMultiUVADruckauswahl.h"

#include "base/forms/UiServices.h"
#include "base/values/Validators.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlFinanzamt.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlFormular.h"
#include "datamodel/records/DMandantKlUVAKopf.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/SharedMandantKl.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QScopeGuard>
#include <QtGui/QAction>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

#include <memory>

using namespace Auswertung;
using Bilanzlisten::Qd;
using Bilanzlisten::Tdt;

namespace Auswertung {

// The form code depends on the nation's assignment number first and the year second. Assignment 2
// has its own table, 3 has one code for every year, and any other number, including the 0 that
// nationZuordnung returns when nothing is assigned, takes the year rule at the end.
int32_t UVAFormularCode(int nationZuordnung, int jahr)
{
    // Years up to 2018 share code 5 and years after 2022 share 32. The years between are listed
    // one by one because their codes follow no formula.
    if (nationZuordnung == 2) {
        if (jahr <= 2018)
            return 5;
        switch (jahr) {
        case 2019: return 6;
        case 2020: return 8;
        case 2021: return 30;
        case 2022: return 31;
        default: return 32;
        }
    }
    if (nationZuordnung == 3)
        return 7;
    if (jahr <= 2011)
        return 10;
    if (jahr == 2012)
        return 11;
    // From 2013 to 2022 the code is the two-digit year, so 2013 gives 13 and 2022 gives 22. From
    // 2023 on it is 1. The earlier returns have to come first, otherwise 2011 would yield 11,
    // which is the code of 2012.
    return jahr <= 2022 ? jahr % 100 : 1;
}

// Takes the year of the from-date and has no nation argument; edVonExit calls it only for
// assignment 1. The two-digit rule ends earlier than in UVAFormularCode: 2018 gives 18 and 2019
// gives 1, where the other function gives 19. The two cannot be swapped for each other.
int32_t UVAFormularCodeNachVonDatum(int jahr)
{
    if (jahr <= 2011)
        return 10;
    if (jahr == 2012)
        return 11;
    return jahr <= 2018 ? jahr % 100 : 1;
}

// Turns the date entered and the page's options into a period of whole months. Both ends come back
// as the first day of their month; DruckeUVA extends the to-date to the month's last day when it
// fills the job. The from-date must be valid, which edVonExit checks before calling. The fiscal
// year option wins over the year declaration, and both win over the quarter.
TUVAZeitraum UVAZeitraum(const TUVAZeitraumWahl& w)
{
    const int y = w.von.year();
    TUVAZeitraum z;
    QDate ende;
    if (w.nachBuchungsjahr) {
        // The fiscal year of the from-date, else of the last day of its month.
        std::unique_ptr<TBuchungsjahr> bj = TBuchungsjahr::CreateByDate(Tdt(w.von));
        // The second lookup serves a fiscal year that begins within the month. With a year
        // starting on the 15th, the first of that month finds nothing, but the month's last day
        // does.
        if (!bj)
            bj = TBuchungsjahr::CreateByDate(Tdt(QDate(y, w.von.month(), w.von.daysInMonth())));
        // A fiscal year from the 15th of April to the 14th of April of the next year becomes April
        // to April, since both ends are cut to the first of their month. If neither lookup finds a
        // year, the calendar year of the from-date is used.
        if (bj) {
            const QDate a = Qd(bj->LVon_Datum()), e = Qd(bj->LBis_Datum());
            z.von = QDate(a.year(), a.month(), 1);
            ende = QDate(e.year(), e.month(), 1);
        } else {
            z.von = QDate(y, 1, 1);
            ende = QDate(y, 12, 1);
        }
    } else if (w.jahreserklaerung) {
        z.von = QDate(y, 1, 1);
        ende = QDate(y, 12, 1);
    } else {
        // The plain case is a single month, with both ends equal. The quarter below widens it only
        // while the to-date is not the user's.
        z.von = QDate(y, w.von.month(), 1);
        ende = z.von;
        if (!w.bisFrei && (w.kammerumlage || w.quartalsweise)) {
            // The integer division finds the quarter's first month: for August (8 - 1) / 3 * 3 + 1
            // = 7, so the period runs from July to September. December gives 11 / 3 * 3 + 1 = 10,
            // so it stays within the year.
            z.von = QDate(y, (w.von.month() - 1) / 3 * 3 + 1, 1);
            ende = z.von.addMonths(2);
        }
    }
    // A to-date the user may set keeps its value unless it lies before the from-date.
    const QDate bisMonat = w.bis.isValid() ? QDate(w.bis.year(), w.bis.month(), 1) : QDate();
    // The comparison uses the first of the month on both sides, so a to-date in the same month as
    // the from-date is accepted whatever its day. An empty or earlier to-date falls back to the
    // computed end.
    if (w.bisFrei && bisMonat.isValid() && bisMonat >= z.von)
        z.bis = bisMonat;
    else
        z.bis = ende;
    // The document number is the year and month of the period's end, padded with zeros: a quarter
    // from July to September 2021 gives "202109".
    z.belegnummer = QStringLiteral("%1%2").arg(z.bis.year(), 4, 10, QLatin1Char('0')).arg(z.bis.month(), 2, 10, QLatin1Char('0'));
    return z;
}

// Looks for the client's own tax office in falling order of precision: the office set in the
// company record, then the one of the company's nation. Status 0 is what counts as found. The
// caller owns the record and has to expect null, also when sonstDasErste is set and the last
// lookup finds nothing.
std::unique_ptr<THausfinanzamt> EigenesHausfinanzamt(bool sonstDasErste)
{
    auto hf = std::make_unique<THausfinanzamt>();
    hf->GetPB()->SetStatusFilter({4, 9});
    // A company record that is not loaded, or has no office set, skips this step. An ID whose
    // record cannot be read does not end the search either; it goes on with the nation.
    if (firmenStamm && firmenStamm->fHausfinanzamt_ID != 0) {
        hf->SetKeyID(firmenStamm->fHausfinanzamt_ID);
        hf->GetPB()->Curr();
        if (hf->GetPB()->status() == 0)
            return hf;
    }
    const QString nation = firmenStamm ? firmenStamm->LNation_Code().trimmed().toUpper() : QString();
    if (!nation.isEmpty()) {
        hf->SetKeyNationCode(nation);
        hf->GetPB()->Curr();
        if (hf->GetPB()->status() == 0)
            return hf;
    }
    // Callers that need the client's own office stop here with null. uvaStart passes true, because
    // its page should open with some office proposed.
    if (!sonstDasErste)
        return nullptr;
    hf->SetKeyNationCode(QString());
    hf->GetPB()->Get(9);
    return hf->GetPB()->status() == 0 ? std::move(hf) : nullptr;
}

} // namespace Auswertung

// The page's helpers; named, because the module is compiled as one unit with the window's file.
namespace UVASeite {

QString getrimmt(QLineEdit* e) { return e->text().trimmed(); }

// Both sales-list lists share the sales-list return kind, the start period and the withdrawal
// handling. Code that concerns the files or the print of the list itself compares with kZM alone.
bool istZM(int16_t liste) { return liste == UVAListe::kZM || liste == UVAListe::kZMProtokoll; }

// Reads the office anew on each call; the handlers keep just the code in edHausf and look it up
// when they need the record. Blank input and an unknown code both give null, so callers cannot
// tell the two apart. Case and surrounding blanks do not matter.
std::unique_ptr<THausfinanzamt> hausfinanzamtNachCode(const QString& code)
{
    if (code.trimmed().isEmpty())
        return nullptr;
    auto hf = std::make_unique<THausfinanzamt>();
    hf->GetPB()->SetStatusFilter({4, 9});
    hf->SetKeyNationCode(code.trimmed().toUpper());
    hf->GetPB()->Curr();
    return hf->GetPB()->status() == 0 ? std::move(hf) : nullptr;
}


// The caller provides the record, and the result is either its address or null. The pointer is
// therefore valid no longer than n, and n must not be read for nation data when null comes back.
TBaseNation* nationVon(THausfinanzamt& hf, TBaseNation& n)
{
    n.GetPB()->SetStatusFilter({4, 9});
    n.SetKeyID(hf.fNation_ID);
    n.GetPB()->Curr();
    return n.GetPB()->status() == 0 ? &n : nullptr;
}

// Returns 0 both when the nation cannot be read and when it has no assignment (-1). No branch in
// this unit tests for 0, so such an office gets the general form codes and no list of export
// files.
int nationZuordnung(THausfinanzamt& hf)
{
    TBaseNation n;
    TBaseNation* p = nationVon(hf, n);
    return p && p->fInterne_Zuordnung_ID != -1 ? int(p->LInterne_Zuordnung_Nr()) : 0;
}

QString behoerdenName(THausfinanzamt& hf)
{
    TBaseFinanzamt fa;
    fa.GetPB()->SetStatusFilter({4, 9});
    fa.SetKeyID(hf.fFinanzamt_ID);
    fa.GetPB()->Curr();
    // The ID is tested together with the status, so an office without an authority yields an empty
    // name whatever the lookup with ID 0 brought.
    return hf.fFinanzamt_ID != 0 && fa.GetPB()->status() == 0 ? fa.LBezeichnung().trimmed() : QString();
}

// The document type typed into the edit: a number is its code, any other text its name.
QString belegartName(const QString& eingabe)
{
    // Typing "12" looks up code 12, while "er" looks up the matchcode "ER". If nothing is found
    // the trimmed input stays as typed, so the result need not be the name of an existing document
    // type. Blank input stays blank, whatever the lookup returns.
    const QString t = eingabe.trimmed();
    bool zahl = false;
    const int32_t code = t.toInt(&zahl);
    TBaseBelegart art;
    art.GetPB()->SetStatusFilter({4, 9});
    if (zahl)
        art.SetKeyCode(code);
    else
        art.SetKeyMatchcode(t.toUpper());
    art.GetPB()->Curr();
    return !t.isEmpty() && art.GetPB()->status() == 0 ? art.LBezeichnung().trimmed() : t;
}

QCheckBox* box(QWidget* parent, const char* name, const QString& caption, bool an)
{
    auto* cb = new QCheckBox(caption, parent);
    cb->setObjectName(QString::fromLatin1(name));
    cb->setChecked(an);
    return cb;
}
QLineEdit* edit(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}
// The page gets its grid layout here because zeile casts the layout to QGridLayout without a
// check. The stack takes ownership, and the first page added becomes the current one until
// uvaSetMode chooses another.
QWidget* innereSeite(QStackedWidget* nb, const char* name)
{
    auto* s = new QWidget(nb);
    s->setObjectName(QString::fromLatin1(name));
    new QGridLayout(s);
    nb->addWidget(s);
    return s;
}
void zeile(QWidget* seite, const QString& caption, QWidget* w)
{
    auto* g = static_cast<QGridLayout*>(seite->layout());
    // Appending at rowCount puts each widget below the previous ones, so the order of the calls is
    // the order on the page. A new grid already counts one row, so the first widget lands in row 1
    // and row 0 stays empty.
    const int r = g->rowCount();
    if (caption.isEmpty()) {
        g->addWidget(w, r, 0, 1, 2);
        return;
    }
    auto* l = new QLabel(caption, seite);
    l->setBuddy(w);
    g->addWidget(l, r, 0);
    g->addWidget(w, r, 1);
}

} // namespace UVASeite

using namespace UVASeite;

// Builds the page once for all VAT lists; uvaSetMode then shows what the chosen list needs and
// uvaStart fills it. The widgets are owned by their Qt parents. User input runs through three
// methods: UVAHausfinanzamtGewaehlt for the office, edVonExit for the period and uvaBelegFreigeben
// for the document fields.
QWidget* TfmBuchhaltungAuswertung::seiteUVA()
{
    auto* s = new QWidget(nbAll);
    s->setObjectName(QStringLiteral("UVA"));
    auto* g = new QGridLayout(s);
    int r = 0;
    edHausf = edit(s, "edHausf");
    edHausf->setMaximumWidth(60);
    edUVAHausfBez = new QLabel(s);
    edUVAHausfBez->setObjectName(QStringLiteral("edUVAHausfBez"));
    auto* lHausf = new QLabel(QStringLiteral("&Hausfinanzamt:"), s);
    lHausf->setBuddy(edHausf);
    g->addWidget(lHausf, r, 0);
    g->addWidget(edHausf, r, 1);
    g->addWidget(edUVAHausfBez, r++, 2, 1, 2);

    edVon = new TDateEdit(s);
    edVon->setObjectName(QStringLiteral("edVon"));
    edBis = new TDateEdit(s);
    edBis->setObjectName(QStringLiteral("edBis"));
    // Both edits work in months and may be empty. datum can therefore return an invalid date,
    // which each reader has to test before using its year or month.
    for (TDateEdit* e : {edVon, edBis}) {
        e->SetMonthYear(true);
        e->SetEmptyDate(true);
    }
    // The enabled state of this edit is more than looks: edVonExit reads it as the flag for a
    // to-date chosen by the user. Enabling it elsewhere changes how the period is computed.
    edBis->setEnabled(false);
    auto* lVon = new QLabel(QStringLiteral("v&on:"), s);
    lVon->setBuddy(edVon);
    auto* lBis = new QLabel(QStringLiteral("&bis:"), s);
    lBis->setBuddy(edBis);
    g->addWidget(lVon, r, 0);
    g->addWidget(edVon, r, 1);
    g->addWidget(lBis, r, 2);
    g->addWidget(edBis, r++, 3);

    cbUvaJahreserklaerung = box(s, "cbUvaJahreserklaerung", QStringLiteral("&Jahreserklärung"), false);
    cbnachBuchungsjahr = box(s, "cbnachBuchungsjahr", QStringLiteral("nach &Buchungsjahr"), false);
    cbnachBuchungsjahr->setEnabled(false);
    cbUVAProbedruck = box(s, "cbUVAProbedruck", QStringLiteral("&Probedruck"), false);
    cbMonatssumme = box(s, "cbMonatssumme", QStringLiteral("Monatssummen"), true);
    cbBisFreischalten = box(s, "cbBisFreischalten", QStringLiteral("Beliebiges Bis-Datum"), false);
    cbBisFreischalten->hide();
    cbXMLTest = box(s, "cbXMLTest", QStringLiteral("XMLTest"), false);
    for (QCheckBox* cb : {cbUvaJahreserklaerung, cbnachBuchungsjahr, cbUVAProbedruck, cbMonatssumme, cbBisFreischalten, cbXMLTest})
        g->addWidget(cb, r++, 1, 1, 3);

    nbUVA = new QStackedWidget(s);
    nbUVA->setObjectName(QStringLiteral("nbUVA"));
    g->addWidget(nbUVA, r++, 0, 1, 4);
    tsUVAUmb = innereSeite(nbUVA, "UVA");
    edUVAUmbBelegart = edit(tsUVAUmb, "edUVAUmbBelegart");
    edUVAUmbBelegnummer = edit(tsUVAUmb, "edUVAUmbBelegnummer");
    cbUmbuchen = box(tsUVAUmb, "cbUmbuchen", QStringLiteral("Steuer auf Zahllastkonto umbuchen"), false);
    // The user cannot tick this box. uvaUmbuchenAbleiten derives its state from the office and the
    // page's options, and MehrereUVAsUmbuchen sets it for the length of a batch.
    cbUmbuchen->setEnabled(false);
    cbUmbDrucken = box(tsUVAUmb, "cbUmbDrucken", QStringLiteral("mit Verarbeitungsprotokoll"), false);
    cbFinanz = box(tsUVAUmb, "cbFinanz", QStringLiteral("FINANZOnline Website öffnen"), false);
    cbFinanz->hide();
    zeile(tsUVAUmb, QString(), cbUmbuchen);
    zeile(tsUVAUmb, QStringLiteral("Belegart:"), edUVAUmbBelegart);
    zeile(tsUVAUmb, QStringLiteral("Belegnummer:"), edUVAUmbBelegnummer);
    zeile(tsUVAUmb, QString(), cbUmbDrucken);
    zeile(tsUVAUmb, QString(), cbFinanz);
    nbUVAFinanzoeffnen = new QPushButton(QStringLiteral("Webseite jetzt öffnen"), tsUVAUmb);
    nbUVAFinanzoeffnen->setObjectName(QStringLiteral("nbUVAFinanzoeffnen"));
    zeile(tsUVAUmb, QString(), nbUVAFinanzoeffnen);
    lbXMLExport = new QLabel(tsUVAUmb);
    lbXMLExport->setObjectName(QStringLiteral("lbXMLExport"));
    zeile(tsUVAUmb, QString(), lbXMLExport);
    edXMLExport2 = edit(tsUVAUmb, "edXMLExport2");
    edXMLSBExport = edit(tsUVAUmb, "edXMLSBExport");
    edXMLRZExport = edit(tsUVAUmb, "edXMLRZExport");
    edXMLUMExport = edit(tsUVAUmb, "edXMLUMExport");
    // Path displays rather than inputs: uvaDateienZeigen fills them with files that exist and
    // hides the empty ones.
    for (QLineEdit* e : {edXMLExport2, edXMLSBExport, edXMLRZExport, edXMLUMExport}) {
        e->setReadOnly(true);
        zeile(tsUVAUmb, QString(), e);
    }

    tsUVADetails = innereSeite(nbUVA, "Details");
    edUVAKonto = edit(tsUVADetails, "edUVAKonto");
    cbUVAUmUndNachbuchung = box(tsUVADetails, "cbUVAUmUndNachbuchung", QStringLiteral("Nur Um- und Nachbuchungen"), false);
    cbUVAInEurDrucken = box(tsUVADetails, "cbUVAInEurDrucken", QStringLiteral("in EUR Drucken"), false);
    cbUVAInEurDrucken->hide();
    zeile(tsUVADetails, QStringLiteral("&UVA-Konto:"), edUVAKonto);
    zeile(tsUVADetails, QString(), cbUVAUmUndNachbuchung);
    zeile(tsUVADetails, QString(), cbUVAInEurDrucken);
    nbUVADruckNeueVerprobung = new QPushButton(QStringLiteral("neue Verprobung"), tsUVADetails);
    nbUVADruckNeueVerprobung->setObjectName(QStringLiteral("nbUVADruckNeueVerprobung"));
    zeile(tsUVADetails, QString(), nbUVADruckNeueVerprobung);

    tsZM = innereSeite(nbUVA, "ZM");
    cbZMRueckstellung = box(tsZM, "cbZMRueckstellung", QStringLiteral("ZM stornieren (Rückziehung erstellen)"), false);
    lbZMRueckstellung = new QLabel(QStringLiteral("mit \"Weiter\"  wird ein XML-File zum Stornieren der ZM erstellt"), tsZM);
    lbZMRueckstellung->hide();
    cbZMFinanz = box(tsZM, "cbZMFinanz", QStringLiteral("FINANZOnline Website öffnen"), false);
    cbZMFinanz->hide();
    cbUIDBatchCheck = box(tsZM, "cbUIDBatchCheck", QStringLiteral("alle UID-Nummern online prüfen"), true);
    lbZMXMLExport = new QLabel(tsZM);
    lbZMXMLExport->setObjectName(QStringLiteral("lbZMXMLExport"));
    edZMXMLExport2 = edit(tsZM, "edZMXMLExport2");
    edZMXMLExport2->setReadOnly(true);
    nbZMFinanzoeffnen = new QPushButton(QStringLiteral("Webseite jetzt öffnen"), tsZM);
    nbZMFinanzoeffnen->setObjectName(QStringLiteral("nbZMFinanzoeffnen"));
    for (QWidget* w : std::initializer_list<QWidget*> {cbZMRueckstellung, lbZMRueckstellung, cbZMFinanz, nbZMFinanzoeffnen,
                                                       cbUIDBatchCheck, lbZMXMLExport, edZMXMLExport2})
        zeile(tsZM, QString(), w);
    for (QPushButton* b : {nbUVAFinanzoeffnen, nbZMFinanzoeffnen})
        ConnectGuarded(b, &QPushButton::clicked, [this] { nbUVAFinanzoeffnenClick(); });
    tsLeer = innereSeite(nbUVA, "Leer");
    tsZMProt = innereSeite(nbUVA, "ZMProt");
    cbUVAUmUndNachbuchungZM = box(tsZMProt, "cbUVAUmUndNachbuchungZM", QStringLiteral("Nur Um- und Nachbuchungen"), false);
    zeile(tsZMProt, QString(), cbUVAUmUndNachbuchungZM);

    nbUVADruck = new QPushButton(QStringLiteral("&Weiter"), s);
    nbUVADruck->setObjectName(QStringLiteral("nbUVADruck"));
    g->addWidget(nbUVADruck, r++, 3, Qt::AlignRight);
    g->setRowStretch(r, 1);

    for (QWidget* w : std::initializer_list<QWidget*> {cbUvaJahreserklaerung, cbUVAProbedruck, cbMonatssumme, cbnachBuchungsjahr,
                                                       cbUmbDrucken, cbFinanz, cbUIDBatchCheck, edHausf, edUVAUmbBelegart,
                                                       edUVAUmbBelegnummer})
        merke(3, w);

    // Leaving the office field may propose a new period, hence true. The option boxes below pass
    // false, which derives the rebooking again but keeps the dates the user has entered.
    ConnectGuarded(edHausf, &QLineEdit::editingFinished, [this] { UVAHausfinanzamtGewaehlt(true); });
    ConnectGuarded(edUVAUmbBelegart, &QLineEdit::editingFinished,
                   [this] { edUVAUmbBelegart->setText(belegartName(edUVAUmbBelegart->text())); });
    connect(edVon, &QLineEdit::textEdited, this, [this] {
        if (!lastDate.isValid())
            lastDate = datum(edVon);
    });
    ConnectGuarded(edVon, &QLineEdit::editingFinished, [this] { edVonExit(); });
    // toggled also fires when code sets the box, so the menu follows uvaSetMode and the batch run
    // as well. The handler below hangs on clicked, which only a user action emits, so setChecked
    // in code leaves the period alone.
    connect(cbUvaJahreserklaerung, &QCheckBox::toggled, this, [this] { uvaMenueAnpassen(); });
    ConnectGuarded(cbUvaJahreserklaerung, &QCheckBox::clicked, [this] {
        UVAHausfinanzamtGewaehlt(false);
        // A period return never runs by fiscal year: the box goes before the period follows.
        cbnachBuchungsjahr->setEnabled(cbUvaJahreserklaerung->isChecked());
        if (!cbUvaJahreserklaerung->isChecked())
            cbnachBuchungsjahr->setChecked(false);
        // The period comes after both boxes have their final state, because edVonExit reads them.
        // The document fields come last, since they depend on the rebooking box derived at the
        // start.
        edVonExit();
        uvaBelegFreigeben();
    });
    ConnectGuarded(cbUVAProbedruck, &QCheckBox::clicked, [this] {
        UVAHausfinanzamtGewaehlt(false);
        uvaBelegFreigeben();
        uvaDateienZeigen();
    });
    // Ticking the box moves the from-date to the start of the current fiscal year, and edVonExit
    // then expands it to the whole year. Unticking keeps the from-date and recomputes the period
    // from the remaining options.
    ConnectGuarded(cbnachBuchungsjahr, &QCheckBox::clicked, [this] {
        UVAHausfinanzamtGewaehlt(false);
        if (cbnachBuchungsjahr->isChecked() && AktBuchungsJahr)
            setzeDatum(edVon, Qd(AktBuchungsJahr->LVon_Datum()));
        edVonExit();
    });
    // Releasing the to-date leaves its value as it is. Locking it again recomputes the period, and
    // the edit must be disabled before that, or edVonExit would still take the old to-date as the
    // user's choice.
    ConnectGuarded(cbBisFreischalten, &QCheckBox::clicked, [this] {
        edBis->setEnabled(cbBisFreischalten->isChecked());
        if (!cbBisFreischalten->isChecked())
            edVonExit();
    });
    ConnectGuarded(cbZMRueckstellung, &QCheckBox::toggled, [this] { lbZMRueckstellung->setVisible(cbZMRueckstellung->isChecked()); });
    ConnectGuarded(nbUVADruck, &QPushButton::clicked, [this] { nbUVADruckClick(); });
    ConnectGuarded(nbUVADruckNeueVerprobung, &QPushButton::clicked, [this] {
        // The flag applies to this one run. DruckeUVA copies it into the job, and the guard resets
        // it even when the run throws, so that the next "Weiter" is an ordinary print.
        fNeueVerprobung = true;
        const auto zurueck = qScopeGuard([this] { fNeueVerprobung = false; });
        DruckeUVA();
    });
    return s;
}

// Fits the page to one list of the window. Hidden boxes keep their state and DruckeUVA reads
// several of them without asking for visibility, so options a list must not use are set here as
// well as hidden.
void TfmBuchhaltungAuswertung::uvaSetMode(int16_t mode)
{
    const bool zm = istZM(mode);
    // The to-date is the user's only for the reconciliation and the sales-list protocol.
    edBis->setEnabled(mode == UVAListe::kVerprobung || mode == UVAListe::kZMProtokoll);
    const bool uva = mode == UVAListe::kUVA;
    cbUvaJahreserklaerung->setVisible(uva || mode == UVAListe::kKammerumlage);
    cbnachBuchungsjahr->setVisible(uva);
    cbUVAProbedruck->setVisible(uva);
    // Lists other than the VAT return run as a test print. With that box ticked,
    // uvaUmbuchenAbleiten leaves the rebooking off and uvaBelegFreigeben locks the document
    // fields.
    if (!uva) {
        cbUVAProbedruck->setChecked(true);
        if (mode != UVAListe::kKammerumlage) {
            cbUvaJahreserklaerung->setChecked(false);
            cbnachBuchungsjahr->setChecked(false);
        }
    }
    cbMonatssumme->setVisible(mode == UVAListe::kVerprobung || mode == UVAListe::kKammerumlage);
    cbBisFreischalten->setVisible(mode == UVAListe::kKammerumlage);
    cbXMLTest->setVisible(InternerAdmin);
    nbUVADruckNeueVerprobung->setVisible(InternerAdmin);
    // The chain ends with tsZMProt, so a mode that is not named in it would also land on that
    // page. A new list needs its own branch here.
    nbUVA->setCurrentWidget(uva ? tsUVAUmb : mode == UVAListe::kVerprobung ? tsUVADetails : mode == UVAListe::kZM ? tsZM
                                          : mode == UVAListe::kKammerumlage ? tsLeer : tsZMProt);
    // Hiding the withdrawal box would not be enough: DruckeUVA honours its tick for both
    // sales-list modes, so a tick left from kZM would turn the protocol into a withdrawal.
    if (mode == UVAListe::kZMProtokoll) {
        cbZMRueckstellung->setChecked(false);
        cbZMRueckstellung->hide();
    }
    if (zm && mode == UVAListe::kZM)
        cbPassTwo->setChecked(true);
    // The reconciliation and the sales-list protocol print no documents; the archive's other
    // options stay.
    if (mode == UVAListe::kVerprobung || mode == UVAListe::kZMProtokoll)
        ZeigeBelegarchivPanel(true, nbUVADruck);
}

// Fills the page when a list is opened. The office comes from the company record and replaces what
// stood in the field, and the period follows from the office.
void TfmBuchhaltungAuswertung::uvaStart()
{
    if (InternalMode == UVAListe::kUVA && getrimmt(edUVAUmbBelegart).isEmpty())
        edUVAUmbBelegart->setText(QStringLiteral("UVA"));
    // Stored settings do not decide the options that follow from others.
    cbnachBuchungsjahr->setEnabled(cbUvaJahreserklaerung->isChecked());
    if (!cbUvaJahreserklaerung->isChecked())
        cbnachBuchungsjahr->setChecked(false);
    std::unique_ptr<THausfinanzamt> hf = Auswertung::EigenesHausfinanzamt(true);
    edHausf->setText(hf ? hf->LNation_Code().trimmed() : QString());
    // Forgetting the last nation makes the next call treat the office as newly chosen. Without
    // this, reopening the page with the same office would skip the period and form proposal.
    fUVANation.clear();
    UVAHausfinanzamtGewaehlt(true);
    // Called again because UVAHausfinanzamtGewaehlt returns early when no office is found and then
    // never reaches the document fields.
    uvaBelegFreigeben();
}

// Takes over the office typed or proposed in edHausf. An unknown code clears the field, the name
// and the remembered nation, and changes neither dates nor boxes. With mitDatum set, a changed
// nation also brings a new period and a new form proposal.
void TfmBuchhaltungAuswertung::UVAHausfinanzamtGewaehlt(bool mitDatum)
{
    std::unique_ptr<THausfinanzamt> hf = hausfinanzamtNachCode(getrimmt(edHausf));
    if (!hf) {
        edHausf->clear();
        edUVAHausfBez->clear();
        fUVANation.clear();
        return;
    }
    TUVABerechnung::UpdateKonsolidierungBerichtigteUVA(AktBuchungsJahr, hf.get());
    const QString nation = hf->LNation_Code().trimmed();
    // The currency of the office's nation, when it is neither of the client's.
    TBaseNation n;
    TBaseNation* nat = nationVon(*hf, n);
    const TWaehrungDaten* primaer = mandantInland ? mandantInland->Waehrung_Primaer() : nullptr;
    const TWaehrungDaten* sekundaer = mandantInland ? mandantInland->Waehrung_Sekundaer() : nullptr;
    const int32_t waehrung = nat ? int32_t(nat->fWaehrung_ID) : 0;
    // An office whose nation cannot be read has currency 0 and does not offer the box. A client
    // without loaded currencies counts as having a different one, so the box then appears for any
    // known currency.
    cbUVAInEurDrucken->setVisible(waehrung != 0 && !(primaer && int32_t(primaer->ID) == waehrung)
                                  && !(sekundaer && int32_t(sekundaer->ID) == waehrung));
    const QString stnr = hf->LSteuernummer().trimmed().toUpper();
    // The tick is set anew on each call, so a choice by the user lasts until the office or one of
    // the options that call this method changes.
    cbUVAInEurDrucken->setChecked(InternalMode == UVAListe::kVerprobung
                                  && (stnr == QLatin1String("MOSS") || stnr == QLatin1String("EUOSS")));
    uvaUmbuchenAbleiten();
    // Writes the code back as stored, which replaces lower case or blanks in the input. The
    // comparison below uses the same stored form, so a different spelling of the same office does
    // not reset the period.
    edHausf->setText(nation);

    // Leaving the field without changing the office must not discard a period the user has set, so
    // the proposal depends on a nation other than the last one.
    if (mitDatum && nation != fUVANation) {
        fUVANation = nation;
        edUVAHausfBez->setText(behoerdenName(*hf));
        QDate von;
        if (AktBuchungsJahr) {
            std::unique_ptr<TUVA> u = TUVA::CreateUngedruckteUVA(AktBuchungsJahr, hf.get(), 0);
            if (u) {
                // The period is a number made of year and month: 202103 splits into 202103 / 100 =
                // 2021 and 202103 % 100 = 3.
                const int32_t p = u->fMwst_Periode;
                von = QDate(p / 100, p % 100, 1);
                // The sales list starts after a return whose sales list is printed already.
                const QDate ende = Qd(AktBuchungsJahr->LBis_Datum());
                // If the sales list of March is printed while its return is still open, the
                // proposal is April. In the last month of the fiscal year it stays put, since one
                // month more would leave the year.
                if (istZM(InternalMode) && u->fZM_Gedruckt && !(von.year() == ende.year() && von.month() == ende.month()))
                    von = von.addMonths(1);
            } else {
                // No unprinted return is left in the year, so its last month is proposed. Without
                // a current fiscal year the date stays invalid, and edVonExit then computes no
                // period.
                von = Qd(AktBuchungsJahr->LBis_Datum());
            }
        }
        setzeDatum(edVon, von);
        // The to-date follows the period here, whatever the list lets the user set.
        const bool bisFrei = edBis->isEnabled();
        edBis->setEnabled(false);
        edVonExit();
        edBis->setEnabled(bisFrei);
        // The form proposal reads the year of the to-date, so it has to follow edVonExit.
        uvaFormularVorschlagen();
    }
}

// Rebooking needs an office set up for it, and neither a year declaration nor a test print. An
// unknown office switches it off. The document fields are updated at once because they depend on
// the result.
void TfmBuchhaltungAuswertung::uvaUmbuchenAbleiten()
{
    std::unique_ptr<THausfinanzamt> hf = hausfinanzamtNachCode(getrimmt(edHausf));
    cbUmbuchen->setChecked(hf && hf->fUVA_Steuer_Umbuchen && !cbUvaJahreserklaerung->isChecked() && !cbUVAProbedruck->isChecked());
    uvaBelegFreigeben();
}

void TfmBuchhaltungAuswertung::uvaBelegFreigeben()
{
    const bool probe = cbUVAProbedruck->isChecked();
    // The document type is open for a rebooking and for a year declaration, the number for a
    // rebooking alone. A test print locks both. The methods that change one of these boxes have to
    // call this one afterwards, since no signal does it for them.
    edUVAUmbBelegart->setEnabled((cbUmbuchen->isChecked() || cbUvaJahreserklaerung->isChecked()) && !probe);
    edUVAUmbBelegnummer->setEnabled(cbUmbuchen->isChecked() && !probe);
}

// Recomputes the period from the from-date and the options and writes both dates and the document
// number back. Without a known office or a valid from-date the fields stay as they are. Entering
// August for a quarterly office thus leaves July in the from-date and September in the to-date.
void TfmBuchhaltungAuswertung::edVonExit()
{
    const QDate vorher = lastDate;
    // Cleared before the early return, so that the next edit of the field can record a date again;
    // its handler stores one only while lastDate is invalid.
    lastDate = QDate();
    std::unique_ptr<THausfinanzamt> hf = hausfinanzamtNachCode(getrimmt(edHausf));
    const QDate von = datum(edVon);
    if (!hf || !von.isValid())
        return;
    TUVAZeitraumWahl w;
    w.von = von;
    w.bis = datum(edBis);
    w.bisFrei = edBis->isEnabled();
    w.nachBuchungsjahr = cbnachBuchungsjahr->isChecked();
    w.jahreserklaerung = cbUvaJahreserklaerung->isChecked();
    w.kammerumlage = InternalMode == UVAListe::kKammerumlage;
    // The return kind of the office in the from-date's fiscal year; sales lists before 2006 were
    // quarterly throughout.
    TBaseHausfinanzamtBJ* bj = hf->BJDaten(Tdt(von));
    // The sales list goes by its own return kind and not by that of the VAT return, so one office
    // may have monthly returns and quarterly sales lists. Without data for the fiscal year, or
    // with no kind set (-1), the period is monthly.
    if (istZM(InternalMode))
        w.quartalsweise = von < QDate(2006, 1, 1) || (bj && bj->fZM_Art_ID != -1 && bj->LZM_Art_Nr() == uaVierteljj);
    else
        w.quartalsweise = bj && bj->fUVA_Art_ID != -1 && bj->LUVA_Art_Nr() == uaVierteljj;
    const TUVAZeitraum z = UVAZeitraum(w);
    setzeDatum(edVon, z.von);
    setzeDatum(edBis, z.bis);
    edUVAUmbBelegnummer->setText(z.belegnummer);
    // The form is proposed here only if the year has changed since the recorded edit. Calls from
    // the option boxes usually come without a recorded date and so keep the form the user has
    // picked.
    if (InternalMode == UVAListe::kUVA && vorher.isValid() && vorher.year() != z.von.year() && nationZuordnung(*hf) == 1)
        InitFormularVorschlag(UVAFormularCodeNachVonDatum(z.von.year()));
    // The file names contain the to-date, so the list is rebuilt once both dates are set.
    uvaDateienZeigen();
}

// Shows which export files already exist for the period's last month. It also has an effect
// outside the window: for an office without the web service it puts the path of an existing "UV"
// file on the clipboard, each time it runs.
void TfmBuchhaltungAuswertung::uvaDateienZeigen()
{
    std::unique_ptr<THausfinanzamt> hf = hausfinanzamtNachCode(getrimmt(edHausf));
    const QDate bis = datum(edBis);
    // Both flags below include this one, so hf is known to be set wherever uva or zm is true. The
    // later reads of hf->fFON_Webservice rely on that, being evaluated after the flag.
    const bool oesterreich = hf && bis.isValid() && nationZuordnung(*hf) == 1;
    const bool uva = oesterreich && InternalMode == UVAListe::kUVA && !cbUVAProbedruck->isChecked()
                     && !cbUvaJahreserklaerung->isChecked();
    const bool zm = oesterreich && InternalMode == UVAListe::kZM;
    const QString ordner = uva || zm ? UVAFinanzOnlineOrdner() : QString();
    // Builds the name from prefix, year and month, for example "UV202103.xml" for a to-date in
    // March 2021, and returns an empty text when no such file exists. The month is that of the
    // period's end, so a quarter is found under its last month.
    auto datei = [&](const char* praefix) {
        const QString pfad = ordner + QString::fromLatin1(praefix) + bis.toString(QStringLiteral("yyyyMM")) + QStringLiteral(".xml");
        return QFileInfo::exists(pfad) ? QDir::toNativeSeparators(pfad) : QString();
    };
    bool eine = false;
    const struct {
        QLineEdit* edit;
        const char* praefix;
    } uvaDateien[] = {{edXMLExport2, "UV"}, {edXMLSBExport, "SB"}, {edXMLRZExport, "RZ"}, {edXMLUMExport, "UM"}};
    // The loop also runs when the list has no such files; it then empties and hides the edits, so
    // that paths of an earlier period do not stay on the page.
    for (const auto& d : uvaDateien) {
        d.edit->setText(uva ? datei(d.praefix) : QString());
        d.edit->setVisible(!d.edit->text().isEmpty());
        eine = eine || !d.edit->text().isEmpty();
    }
    lbXMLExport->setText(eine ? QStringLiteral("Vorhandene FINANZOnline-Dateien:") : QString());
    // The portal after the print only where the return goes up by hand.
    cbFinanz->setVisible(uva && !hf->fFON_Webservice);
    cbZMFinanz->setVisible(zm && !hf->fFON_Webservice);
    // Without the web service the user uploads the return by hand: its path is ready to paste.
    if (uva && !hf->fFON_Webservice && !edXMLExport2->text().isEmpty())
        if (QClipboard* c = QGuiApplication::clipboard())
            c->setText(edXMLExport2->text());
    edZMXMLExport2->setText(zm ? datei("ZM") : QString());
    edZMXMLExport2->setVisible(!edZMXMLExport2->text().isEmpty());
    lbZMXMLExport->setText(edZMXMLExport2->text().isEmpty() ? QString() : QStringLiteral("Vorhandene FINANZOnline-Dateien:"));
}

// Uses the year of the to-date, because a fiscal year may span two calendar years, and falls back
// to today's year when the field is empty. Lists that are neither return nor sales list get 0.
void TfmBuchhaltungAuswertung::uvaFormularVorschlagen()
{
    std::unique_ptr<THausfinanzamt> hf = hausfinanzamtNachCode(getrimmt(edHausf));
    if (!hf)
        return;
    const int zuordnung = nationZuordnung(*hf);
    const QDate bis = datum(edBis);
    if (InternalMode == UVAListe::kUVA)
        InitFormularVorschlag(UVAFormularCode(zuordnung, bis.isValid() ? bis.year() : QDate::currentDate().year()));
    else if (InternalMode == UVAListe::kZM)
        InitFormularVorschlag(zuordnung == 2 ? 101 : 1);
    else
        InitFormularVorschlag(0);
}

void TfmBuchhaltungAuswertung::nbUVADruckClick() { DruckeUVA(); }

void TfmBuchhaltungAuswertung::nbUVAFinanzoeffnenClick()
{
    webseiteOeffnen(QStringLiteral("FinanzOnline"), QStringLiteral("https://finanzonline.bmf.gv.at/"));
}

// Copies the page into a print job and runs it, for one period or, when alleVon is valid, for a
// range of periods. In the batch case alleBis must be valid too, as its month end is computed
// without a check. mitDruck matters to the batch alone.
void TfmBuchhaltungAuswertung::DruckeUVA(const QDate& alleVon, const QDate& alleBis, bool mitDruck)
{
    // Taking the focus makes an edit that is still being typed in emit editingFinished. Office,
    // period and document number are thus brought up to date before they are read below; menu
    // calls do not move the focus themselves.
    nbUVADruck->setFocus();
    PruefeFormular();
    TUVADruck job;
    job.InternalMode = InternalMode;
    job.Hausfinanzamt = getrimmt(edHausf);
    const QDate von = datum(edVon), bis = datum(edBis);
    // The job gets whole months: the first day of the from-month and the last day of the to-month,
    // so February 2020 ends on the 29th. An empty from-date is passed as 0.
    job.von = von.isValid() ? Tdt(QDate(von.year(), von.month(), 1)) : TDateTime(0);
    job.bis = bis.isValid() ? Tdt(QDate(bis.year(), bis.month(), bis.daysInMonth())) : job.von;
    job.DruckeEuro = rbEuro->isChecked();
    job.PassTwo = cbPassTwo->isChecked();
    job.Vorschau = cbVorschau->isChecked();
    job.ListenCode = fFormular ? int32_t(fFormular->fID) : 0;
    job.Jahreserklaerung = cbUvaJahreserklaerung->isChecked();
    job.Probedruck = cbUVAProbedruck->isChecked();
    job.Monatssumme = cbMonatssumme->isChecked();
    job.KammerumlageBenutzerBisDatum = cbBisFreischalten->isChecked();
    job.doXML = cbXMLTest->isChecked();
    job.Belegart = getrimmt(edUVAUmbBelegart);
    job.BelegNummer = getrimmt(edUVAUmbBelegnummer);
    job.UMBuchen = cbUmbuchen->isChecked();
    job.UmbDrucken = cbUmbDrucken->isChecked();
    job.NurDiesesUVAKonto = getrimmt(edUVAKonto);
    const bool zm = istZM(InternalMode);
    QCheckBox* umNach = zm ? cbUVAUmUndNachbuchungZM : cbUVAUmUndNachbuchung;
    // The tick counts only when its inner page is the current one. isVisibleTo asks for the state
    // relative to the window, so a tick left on another page of the stack has no influence.
    job.NurUmNachbuchungen = umNach->isChecked() && umNach->isVisibleTo(this);
    job.InEURDrucken = cbUVAInEurDrucken->isChecked();
    job.ZMRueckziehung = zm && cbZMRueckstellung->isChecked();
    job.UIDBatchCheck = cbUIDBatchCheck->isChecked();
    job.NeueVerprobung = fNeueVerprobung;
    job.BelegArchivVertraulicheDrucken = archivOption(cbBelegArchivVertraulicheDrucken);
    job.BelegArchivPDFMitLinks = archivOption(cbBelegArchivPDFMitLinks);
    if (InternalMode == UVAListe::kKammerumlage)
        job.CheckDatumInKalenderjahr();
    // The files the run wrote are listed also when it failed half-way.
    const auto dateien = qScopeGuard([this] { uvaDateienZeigen(); });
    if (alleVon.isValid()) {
        // Several periods run as a batch: the form goes by its code, nothing asks per period.
        job.StapelDruck = true;
        // Replaces the form's ID, set above for a single print, with its code; without a chosen
        // form the list's standard code is used.
        job.ListenCode = fFormular ? int32_t(fFormular->fCode) : fStandardCode;
        job.AlleUmbuchen(Tdt(alleVon), Tdt(QDate(alleBis.year(), alleBis.month(), alleBis.daysInMonth())), mitDruck);
        return;
    }
    // The portal after a print that was made, where the page offered it before the print.
    QCheckBox* portal = InternalMode == UVAListe::kUVA ? cbFinanz : InternalMode == UVAListe::kZM ? cbZMFinanz : nullptr;
    // Read before the print and kept, so that what happens to the page during the run does not
    // change the decision. Lists without a portal box have a null pointer here and open nothing.
    const bool portalOeffnen = portal && portal->isChecked() && portal->isVisibleTo(this);
    job.Drucken();
    if (portalOeffnen && job.Gedruckt)
        nbUVAFinanzoeffnenClick();
    if (job.ZMRueckziehung)
        UiServices().MessageDlg(QStringLiteral("Das XML-File für die ZM-Rückstellung wurde erfolgreich erstellt!"), mtInformation,
                                mbOKOnly, 0);
}

// The menu entry for several returns belongs to the year declaration. The box's signal can arrive
// before the actions exist, hence the test; the separator is expected to exist whenever
// miMehrereUVAs does.
void TfmBuchhaltungAuswertung::uvaMenueAnpassen()
{
    if (!miMehrereUVAs)
        return;
    const bool sichtbar = InternalMode == UVAListe::kUVA && cbUvaJahreserklaerung->isChecked();
    for (QAction* a : {miMehrereUVAsTrenner, miMehrereUVAs}) {
        a->setVisible(sichtbar);
        a->setEnabled(sichtbar);
    }
}

// Runs a batch of periodic returns from within the year declaration. It repeats the menu's
// condition, asks for the range and for confirmation, then switches the page to periodic returns
// for the length of the run, because DruckeUVA takes its options from the page's boxes.
void TfmBuchhaltungAuswertung::MehrereUVAsUmbuchen()
{
    if (InternalMode != UVAListe::kUVA || !cbUvaJahreserklaerung->isChecked())
        return;
    std::unique_ptr<THausfinanzamt> hf = hausfinanzamtNachCode(getrimmt(edHausf));
    if (!hf)
        throw EValidationViolation(QStringLiteral("Hausfinanzamt existiert nicht"));
    TfmMultiUVADruckauswahl dlg(this);
    dlg.SetVon(datum(edVon));
    dlg.SetBis(datum(edBis));
    // An office that rebooks on its own always rebooks.
    dlg.cbUmbuchen->setEnabled(!hf->fUVA_Steuer_Umbuchen);
    if (dlg.ShowModal() != mrOk)
        return;
    const bool umbuchen = dlg.cbUmbuchen->isChecked(), drucken = dlg.cbDrucken->isChecked();
    // A batch that only prints needs no document type, so the check is tied to the rebooking. It
    // comes before the confirmation and before any box is changed, so the page is untouched when
    // it throws.
    if (umbuchen && getrimmt(edUVAUmbBelegart).isEmpty())
        throw EValidationViolation(QStringLiteral("Für die Umbuchungen muss eine Belegart \"UVA\" angelegt werden,\r\n"
                                                  "oder die gewünschte Belegart ausgewählt werden!"));
    const QDate von = dlg.Von(), bis = dlg.Bis();
    // An empty or reversed range would run no period, or every one since the calendar's start.
    if (!von.isValid() || !bis.isValid())
        throw EValidationViolation(QStringLiteral("Bitte geben Sie den ersten und den letzten Monat an."));
    if (bis < von)
        throw EValidationViolation(QStringLiteral("Der letzte Monat liegt vor dem ersten."));
    const QString aktion = drucken && umbuchen ? QStringLiteral("Drucken der UVAs und Umbuchen der Steuer auf das Zahllastkonto")
                           : umbuchen        ? QStringLiteral("Umbuchen der Steuer auf das Zahllastkonto")
                                             : QStringLiteral("Drucken der UVAs");
    // The months are shown as in "von 01.2021 bis 03.2021", both included. Any answer other than
    // yes ends the method before a box is changed.
    const QString frage = QStringLiteral("Wollen Sie das ") + aktion + QStringLiteral("\r\nvon ") + von.toString(QStringLiteral("MM.yyyy"))
                          + QStringLiteral(" bis ") + bis.toString(QStringLiteral("MM.yyyy")) + QStringLiteral(" durchführen?");
    if (UiServices().MessageBox(frage, QStringLiteral("Frage"), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // The page shows the year declaration again afterwards, whatever the run did.
    const bool umbuchenVorher = cbUmbuchen->isChecked();
    // Set up before the boxes change, so that a run that throws leaves the page as a year
    // declaration too. Setting that box to true restores it, since the method would have returned
    // at the top otherwise.
    const auto zurueck = qScopeGuard([this, umbuchenVorher] {
        cbUvaJahreserklaerung->setChecked(true);
        cbUmbuchen->setChecked(umbuchenVorher);
        uvaBelegFreigeben();
    });
    // Setting the box by code fires toggled but not clicked: the menu entry disappears during the
    // run, while the dates on the page keep the declaration's period. The batch gets its own range
    // as arguments.
    cbUvaJahreserklaerung->setChecked(false);
    cbUVAProbedruck->setChecked(false);
    cbUmbuchen->setChecked(umbuchen);
    DruckeUVA(von, bis, drucken);
    UiServices().MessageDlg(QStringLiteral("Umbuchen bzw. Drucken abgeschlossen."), mtInformation, mbOKOnly, 0);
}

// Sets the sales-list period of the office's VAT postings to their VAT period, for postings within
// the page's months. A posting of 202102 that carries the sales-list period 202101 gets 202102.
// Running it again changes nothing more, because postings with equal periods are skipped.
void TfmBuchhaltungAuswertung::ZMUIDPeriodeKorrigieren()
{
    std::unique_ptr<THausfinanzamt> hf = hausfinanzamtNachCode(getrimmt(edHausf));
    if (!hf)
        throw EValidationViolation(QStringLiteral("Hausfinanzamt existiert nicht"));
    const QDate von = datum(edVon), bis = datum(edBis);
    if (!von.isValid())
        return;
    // Year times 100 plus month makes periods comparable as numbers: 202012 comes before 202101.
    // Without a to-date the range is the one month of the from-date.
    const int32_t erste = von.year() * 100 + von.month();
    const int32_t letzte = bis.isValid() ? bis.year() * 100 + bis.month() : erste;
    const int32_t hfID = hf->fID;
    // Intra-Community lines of codes 5 and 6 on the input-tax side keep their own sales-list period.
    auto eigenePeriode = [](int32_t detailID) {
        // A posting without a return line has no period of its own to keep and is corrected like
        // the others.
        if (detailID == 0)
            return false;
        TBaseUVADetail d;
        d.GetPB()->SetStatusFilter({4, 9});
        d.SetKeyID(detailID);
        d.GetPB()->Curr();
        return d.GetPB()->status() == 0 && d.LNation_Code().trimmed() == QLatin1String("A") && (d.fCode == 5 || d.fCode == 6)
               && d.LMwst_Art_Nr() == maVorsteuer;
    };
    TKontoBewegung kb;
    kb.GetPB()->SetStatusFilter({4, 9});
    for (TMwstart art : {maKeine, maVorsteuer, maUmsatzsteuer}) {
        kb.SetKeyAlle_Mwst_Buchungen(hfID, art, 0, 0, 0, Currency(), 0, 0);
        // Walks the postings in key order from the start of one tax kind and stops at the first
        // record of another office or kind. Period and the other key parts do not limit the walk,
        // so the range is tested on each record.
        for (kb.GetPB()->Get(9); kb.GetPB()->status() == 0 && int32_t(kb.fMwst_Hausf_ID) == hfID && kb.LMwst_Art_Nr() == art;
             kb.GetPB()->Next()) {
            const int32_t periode = kb.fMwst_Periode;
            // The cheap comparisons come first; the return line is read from the database only for
            // postings that would otherwise be changed.
            if (periode < erste || periode > letzte || int32_t(kb.fUID_Periode) == periode || eigenePeriode(kb.fUVA_Detail_ID))
                continue;
            const int32_t id = kb.fID;
            // The change goes through a second record read by ID, so the walking record kb keeps
            // its position for Next. There is one transaction per posting rather than one around
            // the whole walk.
            RunInTransaction([&] {
                TKontoBewegung m;
                m.GetPB()->SetStatusFilter({4, 9});
                m.SetKeyID(id);
                m.GetPB()->Curr();
                // A posting that can no longer be read is passed over and the walk goes on.
                if (m.GetPB()->status() != 0)
                    return;
                // The period comes from the record just read, not from the copy in kb, so the two
                // fields written together agree.
                m.fUID_Periode = m.fMwst_Periode;
                m.GetPB()->Update();
            });
        }
    }
}
