/*
 * Builds the criteria window of the journal search and turns its fields into the criteria of a
 * TJournalList. The constructor creates the widgets in code; an event filter on the edits fills
 * the "to" field when a changed "from" field loses the focus. nbCalcClick copies the fields, runs
 * the search and passes the list through a hook to whoever displays it, while the window stays the
 * owner. Saved value filters are handled through short-lived TJournalList objects, and the check
 * boxes are refreshed after each change to them. Beside the criteria the window keeps the print
 * form, either a client form or the code of a standard form.
 */
#include "FJournalSuche.h"

#include "app/printing/ListenDruck.h"
#include "app/printing/forms/FFormular.h"
#include "app/services/QxrLib.h"

#include "datamodel/records/DMandantKlFormular.h"

#include "report/forms/StandardForms.h"

#include "base/controls/CCtrlsSpeed.h"
#include "base/forms/Application.h"
#include "base/forms/WaitProxy.h"

#include <QtCore/QDate>
#include <QtCore/QPointer>
#include <QtGui/QFocusEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QVBoxLayout>

namespace {

// The search list's print forms.
constexpr int16_t kJournalSucheListe = 68;

// The QPointer turns null by itself when the window is destroyed, so the next Oeffnen creates a
// new one instead of using a dead pointer.
QPointer<TfmJournalSuche>& journalSucheInstanz()
{
    static QPointer<TfmJournalSuche> f;
    return f;
}

const QString fJournalSucheDatumFormat = QStringLiteral("dd.MM.yyyy");

// Empty text and text that is no date in this format give NullDateTime, so a mistyped date raises
// no error here.
TDateTime fJournalSucheDatum(const QLineEdit* e)
{
    const QDate d = QDate::fromString(e->text().trimmed(), fJournalSucheDatumFormat);
    return d.isValid() ? TDateTime::FromDate(d) : TDateTime(NullDateTime);
}

Currency fJournalSucheBetrag(const QLineEdit* e)
{
    QString text = e->text().trimmed();
    // Dots count as thousands separators only beside a comma: "1.234,56" becomes "1234,56", while
    // "12.50" keeps its dot. Text that cannot be converted gives a default Currency.
    if (text.contains(u','))
        text.remove(u'.');
    Currency c;
    return Currency::TryFromString(text, c) ? c : Currency();
}

// A document type by its code when the text is a number, else by its match code; null when
// the text is empty or names none.
std::unique_ptr<TBaseBelegart> fJournalSucheBelegart(const QLineEdit* e)
{
    const QString text = e->text().trimmed();
    if (text.isEmpty())
        return nullptr;
    auto b = std::make_unique<TBaseBelegart>();
    b->GetPB()->SetStatusFilter({4, 9});
    bool zahl = false;
    const int code = text.toInt(&zahl);
    // "12" is looked up as a code, "12a" as a match code; a match code made of digits alone cannot
    // be reached this way.
    if (zahl)
        b->SetKeyCode(code);
    else
        b->SetKeyMatchcode(text);
    b->GetPB()->Get(5);
    // Entered text without a matching record throws, which ends nbCalcClick before the search
    // starts.
    if (b->GetPB()->status() != 0)
        throw Exception(QStringLiteral("Belegart \"%1\" nicht gefunden").arg(text));
    return b;
}

// A cost master record by its code; null when the text is empty.
template <class T>
std::unique_ptr<T> fJournalSucheKoreCode(const QLineEdit* e, const QString& was)
{
    const QString text = e->text().trimmed();
    if (text.isEmpty())
        return nullptr;
    // T must offer SetKeyCode for a text; unlike the document type, a code of digits is also
    // looked up as text here.
    auto r = std::make_unique<T>();
    r->GetPB()->SetStatusFilter({4, 9});
    r->SetKeyCode(text);
    r->GetPB()->Get(5);
    if (r->GetPB()->status() != 0)
        throw Exception(QStringLiteral("%1 \"%2\" nicht gefunden").arg(was, text));
    return r;
}

} // namespace

std::function<void(TfmJournalSuche*, TJournalList*)>& JournalSucheErgebnisAnzeigen()
{
    // Being local to the function, the hook is built on the first call, so another unit can set it
    // without depending on the order of static initialisation.
    static std::function<void(TfmJournalSuche*, TJournalList*)> hook;
    return hook;
}

TfmJournalSuche::TfmJournalSuche(QWidget* owner) : TFormBase(owner)
{
    setObjectName(QStringLiteral("fmJournalSuche"));
    setWindowTitle(QStringLiteral("Journalsuche"));
    auto* grid = new QGridLayout;
    int row = 0;
    const auto edit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        // Routes the focus events of the field to eventFilter, on which the filling of the "to"
        // fields depends. edFormular is made elsewhere and uses editingFinished instead.
        e->installEventFilter(this);
        return e;
    };
    // Takes the member pointers by reference and sets them, so each pair of fields exists only
    // after its call. Ends by moving row on to the next line.
    const auto bereich = [&](const QString& caption, QLineEdit*& von, const char* vonName, QLineEdit*& bis, const char* bisName) {
        von = edit(vonName);
        bis = edit(bisName);
        auto* l = new QLabel(caption, this);
        l->setBuddy(von);
        grid->addWidget(l, row, 0);
        grid->addWidget(von, row, 1);
        grid->addWidget(new QLabel(QStringLiteral("bis:"), this), row, 2);
        grid->addWidget(bis, row, 3);
        ++row;
    };
    const auto check = [this](const char* name, const QString& caption, bool on) {
        auto* c = new QCheckBox(caption, this);
        c->setObjectName(QString::fromLatin1(name));
        c->setChecked(on);
        return c;
    };
    const auto radio = [this](const char* name, const QString& caption) {
        auto* r = new QRadioButton(caption, this);
        r->setObjectName(QString::fromLatin1(name));
        return r;
    };
    bereich(QStringLiteral("&Konto von:"), edKontoVon, "edKontoVon", edKontoBis, "edKontoBis");
    bereich(QStringLiteral("Beleg&datum von:"), edBelegdatumVon, "edBelegdatumVon", edBelegdatumBis, "edBelegdatumBis");
    bereich(QStringLiteral("Beleg&nummer von:"), edBelegnummerVon, "edBelegnummerVon", edBelegnummerBis, "edBelegnummerBis");
    bereich(QStringLiteral("Beleg&art von:"), edBelegartVon, "edBelegartVon", edBelegartBis, "edBelegartBis");
    rbNumerisch = radio("rbNumerisch", QStringLiteral("Numerisch:"));
    rbAlfa = radio("rbAlfa", QStringLiteral("Alfanumerisch"));
    rbStamm = radio("rbStamm", QStringLiteral("Laut Belegart"));
    rbStamm->setChecked(true);
    // Radio buttons with the same parent exclude each other across the whole window; the separate
    // groups let a number kind and a processing status be chosen side by side.
    auto* nummernArt = new QButtonGroup(this);
    for (QRadioButton* r : {rbNumerisch, rbAlfa, rbStamm}) {
        nummernArt->addButton(r);
        // The group already contains the new button here, so its size runs 1, 2, 3 and the buttons
        // land in columns 1, 2 and 3.
        grid->addWidget(r, row, 1 + nummernArt->buttons().size() - 1);
    }
    ++row;
    bereich(QStringLiteral("&Betrag von:"), edBetragVon, "edBetragVon", edBetragBis, "edBetragBis");
    cbNetto = check("cbNetto", QStringLiteral("Netto"), true);
    cbMwst = check("cbMwst", QStringLiteral("Mwst"), false);
    cbBrutto = check("cbBrutto", QStringLiteral("Brutto"), true);
    cbAbsolut = check("cbAbsolut", QStringLiteral("Absolutbetrag"), true);
    int col = 0;
    for (QCheckBox* c : {cbNetto, cbMwst, cbBrutto, cbAbsolut})
        grid->addWidget(c, row, col++);
    ++row;
    bereich(QStringLiteral("Barcode von:"), edExterneUIDVon, "edExterneUIDVon", edExterneUIDBis, "edExterneUIDBis");
    rbVerarbeitete = radio("rbVerarbeitete", QStringLiteral("Verarbeitete"));
    rbNichtVerarbeitete = radio("rbNichtVerarbeitete", QStringLiteral("Nicht verarbeitete"));
    rbAlle = radio("rbAlle", QStringLiteral("Alle"));
    rbAlle->setChecked(true);
    auto* status = new QButtonGroup(this);
    col = 1;
    for (QRadioButton* r : {rbVerarbeitete, rbNichtVerarbeitete, rbAlle}) {
        status->addButton(r);
        grid->addWidget(r, row, col++);
    }
    ++row;
    edBuchungstext = edit("edBuchungstext");
    edUIDNr = edit("edUIDNr");
    grid->addWidget(new QLabel(QStringLiteral("Buchungstext:"), this), row, 0);
    grid->addWidget(edBuchungstext, row++, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("UID-Nummer:"), this), row, 0);
    grid->addWidget(edUIDNr, row++, 1, 1, 3);
    bereich(QStringLiteral("OP-Nummer von:"), edOPNummerVon, "edOPNummerVon", edOPNummerBis, "edOPNummerBis");
    bereich(QStringLiteral("OP-Datum von:"), edOPDatumVon, "edOPDatumVon", edOPDatumBis, "edOPDatumBis");
    cbBezahlteOP = check("cbBezahlteOP", QStringLiteral("Bezahlte OP:"), false);
    cbOffeneOP = check("cbOffeneOP", QStringLiteral("Offene OP:"), true);
    cbOPPlatzhalter = check("cbOPPlatzhalter", QStringLiteral("Platzhalter"), true);
    col = 1;
    for (QCheckBox* c : {cbBezahlteOP, cbOffeneOP, cbOPPlatzhalter})
        grid->addWidget(c, row, col++);
    ++row;
    // Names and captions stand in the order of the filter indexes and are read up to FilterAnzahl;
    // another filter needs an entry in both arrays.
    const char* const filterNamen[] = {"cbKontoFilter", "cbHeaderFilter", "cbZeilenFilter", "cbBewegungFilter",
                                       "cbOPHeaderFilter", "cbOPBewegungFilter", "cbMwstBewFilter"};
    const QString filterTexte[] = {QStringLiteral("Konto"), QStringLiteral("Journalkopf"), QStringLiteral("Journalzeile"),
                                   QStringLiteral("Haupt-Bewegung"), QStringLiteral("OP-Kopf"), QStringLiteral("OP-Bewegung"),
                                   QStringLiteral("Mwst-Bewegung")};
    const auto knopf = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        // Keeps Enter in an input field from pressing one of these buttons when the window acts as
        // a dialog.
        b->setAutoDefault(false);
        return b;
    };
    // Each check box is followed by its own "Editieren", so Tab goes from one to the other.
    auto* filterRaster = new QGridLayout;
    for (int i = 0; i < TJournalList::FilterAnzahl; ++i) {
        cbFilter[size_t(i)] = check(filterNamen[i], filterTexte[i], false);
        filterRaster->addWidget(cbFilter[size_t(i)], 0, i);
        QPushButton* b = knopf("nbEditieren", QStringLiteral("Editieren"));
        // Replaces the shared name given by knopf, so the buttons are called nbEditieren1,
        // nbEditieren2 and so on.
        b->setObjectName(QStringLiteral("nbEditieren%1").arg(i + 1));
        nbEditieren[size_t(i)] = b;
        // The arrays count from 0 and the filters from 1, hence i + 1; i is captured by value
        // because the loop has ended by the time of a click.
        ConnectGuarded(b, &QPushButton::clicked, [this, i] { nbEditierenClick(i + 1); });
        filterRaster->addWidget(b, 1, i);
    }
    nbAlleEditieren = knopf("nbAlleEditieren", QStringLiteral("&Alle &Editieren"));
    ConnectGuarded(nbAlleEditieren, &QPushButton::clicked, [this] { nbAlleEditierenClick(); });
    btAlleLoeschen = knopf("btAlleLoeschen", QStringLiteral("&Alle löschen"));
    ConnectGuarded(btAlleLoeschen, &QPushButton::clicked, [this] { btAlleLoeschenClick(); });
    btStdFilter = knopf("btStdFilter", QStringLiteral("&Std. Filter erzeugen"));
    btStdFilter->setEnabled(false);
    btStdFilter->setVisible(false);
    ConnectGuarded(btStdFilter, &QPushButton::clicked, [this] { btStdFilterClick(); });
    auto* filterKnoepfe = new QHBoxLayout;
    for (QPushButton* b : {nbAlleEditieren, btAlleLoeschen, btStdFilter})
        filterKnoepfe->addWidget(b);
    filterKnoepfe->addStretch();
    filterRaster->addLayout(filterKnoepfe, 2, 0, 1, TJournalList::FilterAnzahl);
    grid->addLayout(filterRaster, row++, 0, 1, 4);
    // Has to follow the loop above, since it goes through the pointers in cbFilter.
    FilterCheckBoxenAktualisieren();
    edKostenstelle = edit("edKostenstelle");
    edKostentraeger = edit("edKostentraeger");
    edKostenart = edit("edKostenart");
    grid->addWidget(new QLabel(QStringLiteral("Kostenstelle/-träger/-art:"), this), row, 0);
    col = 1;
    for (QLineEdit* e : {edKostenstelle, edKostentraeger, edKostenart})
        grid->addWidget(e, row, col++);
    ++row;
    cbKontoPlatzhalter = check("cbKontoPlatzhalter", QStringLiteral("Platzhalter"), true);
    cbBelgdatumSort = check("cbBelgdatumSort", QStringLiteral("nach Belegdatum sortieren"), true);
    grid->addWidget(cbKontoPlatzhalter, row, 1);
    grid->addWidget(cbBelgdatumSort, row++, 2, 1, 2);
    edFormular = new TSpeedEdit(this);
    edFormular->setObjectName(QStringLiteral("edFormular"));
    edFormular->onSelect = TNotifyEvent(this, this, [this](QObject*) { TApplication::Instance().Guard(this, [this] { edFormularSelect(); }); });
    edFormularBez = new QLabel(this);
    edFormularBez->setObjectName(QStringLiteral("edFormularBez"));
    auto* lbFormular = new QLabel(QStringLiteral("&Formular:"), this);
    lbFormular->setBuddy(edFormular);
    grid->addWidget(lbFormular, row, 0);
    grid->addWidget(edFormular, row, 1);
    grid->addWidget(edFormularBez, row++, 2, 1, 2);
    ConnectGuarded(edFormular, &QLineEdit::editingFinished, [this] { edFormularExit(); });

    nbCalc = new QPushButton(QStringLiteral("&Suche starten"), this);
    nbCalc->setObjectName(QStringLiteral("nbCalc"));
    nbCalc->setAutoDefault(false);
    ConnectGuarded(nbCalc, &QPushButton::clicked, [this] { nbCalcClick(); });
    miBerechnen = new QAction(QStringLiteral("&Berechnen"), this);
    miBerechnen->setObjectName(QStringLiteral("miBerechnen"));
    miBerechnen->setShortcut(QKeySequence(Qt::Key_F12));
    // F12 works anywhere in the window and takes the same path as the button.
    miBerechnen->setShortcutContext(Qt::WindowShortcut);
    addAction(miBerechnen);
    ConnectGuarded(miBerechnen, &QAction::triggered, [this] { nbCalcClick(); });

    auto* l = new QVBoxLayout(this);
    l->addLayout(grid);
    l->addWidget(nbCalc, 0, Qt::AlignRight);
    SetClientSize(QSize(560, 360));
}

// Defined here and not in the header, because destroying the unique_ptr to TFormular needs the
// complete type, which the header only declares.
TfmJournalSuche::~TfmJournalSuche() = default;

TfmJournalSuche* TfmJournalSuche::Instanz() { return journalSucheInstanz(); }

TfmJournalSuche* TfmJournalSuche::Oeffnen(QWidget* owner)
{
    QPointer<TfmJournalSuche>& f = journalSucheInstanz();
    // The owner matters only when the window is created; a later call with another owner just
    // brings the existing window to the front.
    if (!f) {
        auto* neu = new TfmJournalSuche(owner);
        TFormBase::ConstructMDIChild(neu);
        f = neu;
    }
    f->Show();
    f->raise();
    f->activateWindow();
    return f;
}

void TfmJournalSuche::FormShow()
{
    TFormBase::FormShow();
    // Proposes a form only while none is chosen, so showing the window again keeps the user's
    // choice.
    if (!fFormular && fStandardCode == 0)
        InitFormularVorschlag(0);
}

void TfmJournalSuche::formularNehmen(std::unique_ptr<TFormular> f)
{
    // Keeps fFormular and fStandardCode exclusive: a client form sets the code to 0, a standard
    // form leaves the pointer null, and if there is neither, both are empty and the two fields are
    // cleared.
    fFormular = std::move(f);
    fStandardCode = 0;
    if (fFormular) {
        const TFormularHerkunft h = fFormular->LHerkunft_Nr();
        const QString praefix = h == fhGlobal ? QStringLiteral("glb. ") : h == fhSpezifisch ? QStringLiteral("spz. ") : QString();
        edFormular->setText(QString::number(fFormular->fCode));
        edFormularBez->setText(praefix + fFormular->LVariante().trimmed());
    } else if (const TStandardForm* std = FindStandardForm(kJournalSucheListe)) {
        // Without a form of the client the program's own form of the list prints.
        fStandardCode = std->code;
        edFormular->setText(QString::number(std->code));
        edFormularBez->setText(ReadFormFile(std->file).variante.trimmed());
    } else {
        edFormular->clear();
        edFormularBez->clear();
    }
}

void TfmJournalSuche::InitFormularVorschlag(int32_t code)
{
    // A code other than 0 is tried first; if it names no form, the proposal of the list takes its
    // place, and null from both leads formularNehmen to the standard form.
    std::unique_ptr<TFormular> f = code != 0 ? ListenDruck::SucheFormular(kJournalSucheListe, 0, code) : nullptr;
    if (!f)
        f = ListenDruck::SucheFormularFuerListe(kJournalSucheListe, 0);
    formularNehmen(std::move(f));
}

void TfmJournalSuche::edFormularExit()
{
    bool zahl = false;
    const int32_t code = edFormular->text().trimmed().toInt(&zahl);
    const int32_t jetzt = fFormular ? int32_t(fFormular->fCode) : fStandardCode;
    // Leaving the field unchanged reloads nothing. With form 12 in place, "12" does nothing, "15"
    // looks for form 15, and empty text, "abc" or "0" goes back to the proposal.
    if (!zahl || code != jetzt || code == 0)
        InitFormularVorschlag(zahl ? code : 0);
}

void TfmJournalSuche::edFormularSelect()
{
    // Passes the screen rectangle of the edit, so the choice can open beside it; a null result
    // keeps the present form.
    std::unique_ptr<TFormular> f =
        TfmFormularB::Waehlen(kJournalSucheListe, fFormular.get(), QRect(edFormular->mapToGlobal(QPoint(0, 0)), edFormular->size()));
    if (f)
        formularNehmen(std::move(f));
}

std::unique_ptr<TFormular> TfmJournalSuche::FormularKopie() const
{
    if (!fFormular)
        return nullptr;
    // The caller gets its own object and may keep it after the window has closed or taken another
    // form.
    auto kopie = std::make_unique<TFormular>();
    fFormular->AssignTo(kopie.get());
    return kopie;
}

void TfmJournalSuche::btAlleLoeschenClick()
{
    if (!QxrLib::FrageJaNein(QStringLiteral("Wirklich löschen?")))
        return;
    // Acts on the saved filters through a temporary list; the list of the last search, fJl, is not
    // touched.
    TJournalList().FilterLoeschen();
    FilterCheckBoxenAktualisieren();
}

namespace {

// Refreshes the check boxes also when the change fails half-way: the filters may differ by then.
template <class Tun>
void fJournalSucheFilterAendern(TfmJournalSuche* f, Tun&& tun)
{
    try {
        tun();
    } catch (...) {
        f->FilterCheckBoxenAktualisieren();
        throw;
    }
    f->FilterCheckBoxenAktualisieren();
}

} // namespace

void TfmJournalSuche::nbEditierenClick(int index)
{
    // The index is the filter number from 1 on, as the button's handler passes it.
    fJournalSucheFilterAendern(this, [index] { TJournalList().EditOneFilter(index); });
}

void TfmJournalSuche::nbAlleEditierenClick()
{
    fJournalSucheFilterAendern(this, [] { TJournalList().EditFilter(); });
}

void TfmJournalSuche::btStdFilterClick()
{
    fJournalSucheFilterAendern(this, [] { TJournalList().CreateStdFilter(); });
}

void TfmJournalSuche::FilterCheckBoxenAktualisieren()
{
    // A fresh list is asked each time, so the boxes follow what is saved now and not what fJl knew
    // at the last search.
    TJournalList probe;
    for (int i = 1; i <= TJournalList::FilterAnzahl; ++i) {
        QCheckBox* c = cbFilter[size_t(i - 1)];
        const bool verfuegbar = probe.FilterAvailable(i);
        c->setEnabled(verfuegbar);
        // Disabling alone would leave a tick, and nbCalcClick reads the ticks without asking
        // whether a box is enabled.
        if (!verfuegbar)
            c->setChecked(false);
    }
}

bool TfmJournalSuche::eventFilter(QObject* watched, QEvent* event)
{
    // One EnterText is enough for all fields, because only one has the focus at a time. Comparing
    // on leaving means that passing through a field with Tab overwrites nothing.
    if (auto* e = qobject_cast<QLineEdit*>(watched)) {
        if (event->type() == QEvent::FocusIn)
            EnterText = e->text();
        else if (event->type() == QEvent::FocusOut && e->text() != EnterText)
            FeldVerlassen(e);
    }
    // The event is only observed and goes on to the field.
    return TFormBase::eventFilter(watched, event);
}

void TfmJournalSuche::FeldVerlassen(QLineEdit* feld)
{
    // A changed "from" proposes the matching "to".
    const std::pair<QLineEdit*, QLineEdit*> paare[] = {
        {edKontoVon, edKontoBis},           {edBelegnummerVon, edBelegnummerBis}, {edBetragVon, edBetragBis},
        {edExterneUIDVon, edExterneUIDBis}, {edOPNummerVon, edOPNummerBis},       {edOPDatumVon, edOPDatumBis},
        {edBelegartVon, edBelegartBis}};
    // Overwrites whatever the "to" field held: changing "Konto von" to 2000 sets "Konto bis" to
    // 2000 as well. The voucher date is missing from the pairs because it follows its own rule
    // below.
    for (const auto& [von, bis] : paare)
        if (feld == von)
            bis->setText(von->text());
    if (feld != edBelegdatumVon)
        return;
    // The first of a month proposes the whole month: 01.02.2024 gives 29.02.2024, whereas
    // 15.02.2024 gives the same day. An unreadable date clears the upper limit.
    const QDate d = QDate::fromString(feld->text().trimmed(), fJournalSucheDatumFormat);
    if (!d.isValid())
        edBelegdatumBis->clear();
    else if (d.day() == 1)
        edBelegdatumBis->setText(QDate(d.year(), d.month(), d.daysInMonth()).toString(fJournalSucheDatumFormat));
    else
        edBelegdatumBis->setText(d.toString(fJournalSucheDatumFormat));
}

void TfmJournalSuche::nbCalcClick()
{
    // Ends the current edit, so its leaving conveniences run first.
    nbCalc->setFocus();
    // The same object is cleared and used again, so a result window holding the pointer from the
    // previous search still points to a live list.
    if (!fJl)
        fJl = std::make_unique<TJournalList>();
    else
        fJl->Clear();
    TJournalList& j = *fJl;
    j.fKontoVon = edKontoVon->text().trimmed().toUpper();
    j.fKontoBis = edKontoBis->text().trimmed().toUpper();
    j.fNachBelegdatumSortieren = cbBelgdatumSort->isChecked();
    j.fBelegdatumVon = fJournalSucheDatum(edBelegdatumVon);
    j.fBelegdatumBis = fJournalSucheDatum(edBelegdatumBis);
    j.fExterneUIDVon = edExterneUIDVon->text().trimmed();
    j.fExterneUIDBis = edExterneUIDBis->text().trimmed();
    j.fBelegnummerVon = edBelegnummerVon->text().trimmed();
    j.fBelegnummerBis = edBelegnummerBis->text().trimmed();
    // The lookups can throw; they run before WaitStart, so no wait display is left open.
    j.fBelegartVon = fJournalSucheBelegart(edBelegartVon);
    j.fBelegartBis = fJournalSucheBelegart(edBelegartBis);
    j.fBelegnummerNumerisch = rbNumerisch->isChecked() ? bnNumerisch : rbAlfa->isChecked() ? bnAlfa : bnStamm;
    j.fBetragVon = fJournalSucheBetrag(edBetragVon);
    j.fBetragBis = fJournalSucheBetrag(edBetragBis);
    j.fBetragNetto = cbNetto->isChecked();
    j.fBetragMwst = cbMwst->isChecked();
    j.fBetragBrutto = cbBrutto->isChecked();
    j.fBetragAbsolut = cbAbsolut->isChecked();
    j.fKontoNummerPlatzhalter = cbKontoPlatzhalter->isChecked();
    // Three radio buttons become two flags: "Verarbeitete" gives true and false, "Nicht
    // verarbeitete" false and true, "Alle" true for both.
    j.fVerarbeitete = !rbNichtVerarbeitete->isChecked();
    j.fNichtVerarbeitete = !rbVerarbeitete->isChecked();
    // Taken over untrimmed, unlike the other text fields, so blanks at either end are part of the
    // search text.
    j.fBuchungstext = edBuchungstext->text();
    j.FUIDNr = edUIDNr->text().trimmed();
    j.fOPNummerVon = edOPNummerVon->text().trimmed();
    j.fOPNummerBis = edOPNummerBis->text().trimmed();
    j.fOPDatumVon = fJournalSucheDatum(edOPDatumVon);
    j.fOPDatumBis = fJournalSucheDatum(edOPDatumBis);
    j.fBezahlteOP = cbBezahlteOP->isChecked();
    j.fOffeneOP = cbOffeneOP->isChecked();
    j.fOPNummerPlatzhalter = cbOPPlatzhalter->isChecked();
    j.fKostenstelle = fJournalSucheKoreCode<TBaseKostenstelle>(edKostenstelle, QStringLiteral("Kostenstelle"));
    j.fKostentraeger = fJournalSucheKoreCode<TBaseKostentraeger>(edKostentraeger, QStringLiteral("Kostenträger"));
    j.fKostenart = fJournalSucheKoreCode<TBaseKostenart>(edKostenart, QStringLiteral("Kostenart"));
    for (int i = 1; i <= TJournalList::FilterAnzahl; ++i)
        j.SUseFilter(i, cbFilter[size_t(i - 1)]->isChecked());
    WaitStart();
    // The wait display ends on both ways out, before an error is passed on or the result is shown.
    try {
        j.ErstelleListe();
    } catch (...) {
        WaitStop();
        throw;
    }
    WaitStop();
    // With no hook set, the search ends silently and its result stays available through jl(). The
    // receiver gets a borrowed pointer, as fJl keeps the ownership.
    if (const auto& anzeigen = JournalSucheErgebnisAnzeigen())
        anzeigen(this, fJl.get());
}

void TfmJournalSuche::FormClose(TCloseAction& action)
{
    // The base class comes first so that its choice of action cannot replace caFree.
    TFormBase::FormClose(action);
    action = caFree;
}
