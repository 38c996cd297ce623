/*
 * Assigns a donor to an account movement through a modal dialog. Edit reads the movement, shows
 * the form and stores the chosen donor's id. Meanwhile the form keeps the choice in SpenderID, and
 * TSpenderMgr holds the donors in memory and filters them by the input fields for the list. If a
 * payment text is supplied, birth date and names are first read from it. A new donor is stored as
 * soon as it is entered, before the dialog itself is confirmed.
 */
#include "app/masterdata/Spender.h"

#include "app/masterdata/Buchungsjahrregeln.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlSpender.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/SharedMandantKl.h"

#include "base/controls/CCtrls.h"
#include "base/forms/UiServices.h"
#include "base/records/SSMkAccPB.h"
#include "base/utils/PelkitStrUtils.h"
#include "base/values/Validators.h"

#include <QtGui/QShortcut>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace {

QDate spDatum(const TSpender& s) { return BJRegeln::Datum(s.LGeburtsdatum()); }

// An empty filter matches everybody; otherwise any part of the field will do, so "an" finds
// "Hanna".
bool spEnthaelt(const QString& feld, const QString& filter) { return filter.isEmpty() || feld.contains(filter, Qt::CaseInsensitive); }

// The list shows at most the current donor and this many search results.
constexpr int spMaxTreffer = 101;

} // namespace

TSpenderMgr::TSpenderMgr() = default;
TSpenderMgr::~TSpenderMgr() = default;

void TSpenderMgr::LoadAll()
{
    // The filtered list points into fAlle, so it is emptied before the donors it refers to are
    // destroyed. It stays empty until FilterAndSort runs.
    fGefiltert.clear();
    fAlle.clear();
    TSpender s;
    s.GetPB()->SetStatusFilter({9});
    for (s.GetPB()->First(); s.GetPB()->status() == 0; s.GetPB()->Next()) {
        // The walk reuses one record object, so each donor is copied out before Next overwrites
        // it.
        auto k = std::make_unique<TSpender>();
        k->Assign(&s);
        fAlle.push_back(std::move(k));
    }
}

// Tries the filters from strict to loose and keeps the first stage that finds anybody. For "Anna",
// "Berg" and a birth date no donor has, the first two stages stay empty and the third lists the
// donors matching both names. The last stage accepts everyone, so the list is empty only when
// there are no donors.
void TSpenderMgr::FilterAndSort()
{
    auto vor = [&](const TSpender& s) { return spEnthaelt(s.LVorname().trimmed(), FilterVorname); };
    auto nach = [&](const TSpender& s) { return spEnthaelt(s.LNachname().trimmed(), FilterNachname); };
    auto info = [&](const TSpender& s) { return spEnthaelt(s.LInformation().trimmed(), FilterInfo); };
    // Without a valid birth date this is false for everybody, so the search then starts in effect
    // at the stage of both names.
    auto geb = [&](const TSpender& s) { return FilterGeburtsdatum.isValid() && spDatum(s) == FilterGeburtsdatum; };
    const std::function<bool(const TSpender&)> stufen[] = {
        [&](const TSpender& s) { return vor(s) && nach(s) && info(s) && geb(s); },
        [&](const TSpender& s) { return vor(s) && nach(s) && geb(s); },
        [&](const TSpender& s) { return vor(s) && nach(s); },
        [&](const TSpender& s) { return vor(s); },
        [](const TSpender&) { return true; },
    };
    fGefiltert.clear();
    for (const auto& stufe : stufen) {
        for (const auto& s : fAlle)
            if (stufe(*s))
                fGefiltert.push_back(s.get());
        if (!fGefiltert.empty())
            break;
    }
    std::stable_sort(fGefiltert.begin(), fGefiltert.end(), [](const TSpender* a, const TSpender* b) {
        if (const int c = ACSCompareStr(a->LNachname().trimmed(), b->LNachname().trimmed()))
            return c < 0;
        if (const int c = ACSCompareStr(a->LVorname().trimmed(), b->LVorname().trimmed()))
            return c < 0;
        // Donors of the same name are listed youngest first.
        return spDatum(*a) > spDatum(*b);
    });
}

// Keeps the memory in step with a stored donor without reading the table again. Pointers in the
// filtered list stay valid, because growing fAlle moves the owning pointers and not the donors. A
// new donor appears in that list only after the next FilterAndSort.
void TSpenderMgr::AddOrUpdate(const TSpender& spender)
{
    bool gefunden = false;
    for (auto& s : fAlle)
        if (s->fID == spender.fID) {
            // Assign takes a pointer to a non-const record, hence the cast.
            s->Assign(const_cast<TSpender*>(&spender));
            gefunden = true;
        }
    if (!gefunden) {
        auto k = std::make_unique<TSpender>();
        k->Assign(const_cast<TSpender*>(&spender));
        fAlle.push_back(std::move(k));
    }
}

// Reads birth date, first name and last name, in this order, after any leading "SPENDE". In 2024
// "SPENDE 010580 Anna Berg" gives 1 May 1980, Anna and Berg. If no plausible date follows, the
// result is empty, and callers recognise this by the invalid birth date.
TSpenderAusText SpenderAusVerwendungszweck(const QString& text, const QDate& heute)
{
    QStringList tokens;
    QString t;
    for (const QChar c : text) {
        // ASCII letters, digits, hyphen and underscore make up a token; any other character ends
        // it.
        const bool teil = c == u'-' || c == u'_' || (c.unicode() < 128 && c.isLetterOrNumber());
        if (teil)
            t += c;
        else if (!t.isEmpty())
            tokens << std::exchange(t, QString());
    }
    if (!t.isEmpty())
        tokens << t;
    int i = 0;
    // Skips the keyword in any case and also when repeated. If nothing else follows, there is no
    // donor to read.
    while (i < tokens.size() && tokens.at(i).compare(QStringLiteral("SPENDE"), Qt::CaseInsensitive) == 0)
        ++i;
    TSpenderAusText r;
    if (i >= tokens.size())
        return r;
    const QString d = tokens.at(i);
    QDate datum;
    bool alleZiffern = !d.isEmpty() && std::all_of(d.begin(), d.end(), [](QChar c) { return c.isDigit(); });
    if (alleZiffern && d.size() == 6) {
        // A two-digit year up to this year is this century's, any later one the last century's.
        const int yy = d.mid(4, 2).toInt();
        // In 2024 the year 24 becomes 2024 and 25 becomes 1925.
        const int jahrhundert = heute.year() / 100 * 100;
        const int jahr = yy <= heute.year() % 100 ? jahrhundert + yy : jahrhundert - 100 + yy;
        datum = QDate(jahr, d.mid(2, 2).toInt(), d.left(2).toInt());
    } else if (alleZiffern && d.size() == 8) {
        datum = QDate(d.mid(4, 4).toInt(), d.mid(2, 2).toInt(), d.left(2).toInt());
    } else {
        datum = QLocale().toDate(d, QLocale::ShortFormat);
        if (!datum.isValid())
            datum = QDate::fromString(d, QStringLiteral("dd.MM.yyyy"));
    }
    // A living donor: born in the last 120 years, not in the future.
    if (!datum.isValid() || datum <= heute.addYears(-120) || datum >= heute)
        return r;
    r.Geburtsdatum = datum;
    // value answers an empty string for a missing token, so a date alone is still a usable result.
    r.Vorname = tokens.value(i + 1);
    r.Nachname = tokens.value(i + 2);
    return r;
}

// ---------------------------------------------------------------- dialog

TfmSpendenKontoeinstellung::TfmSpendenKontoeinstellung(QWidget* owner) : TFormBase(owner)
{
    setObjectName(QStringLiteral("fmSpendenKontoeinstellung"));
    setWindowTitle(QStringLiteral("Spende von Privatperson"));
    auto* vl = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    vl->addLayout(form);
    lbKonto = new QLabel(this);
    lbKonto->setObjectName(QStringLiteral("lbKonto"));
    form->addRow(QStringLiteral("&Konto:"), lbKonto);
    auto edit = [&](const char* name, const QString& caption, int laenge) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(laenge);
        auto* l = new QLabel(caption, this);
        l->setBuddy(e);
        form->addRow(l, e);
        // textEdited reports typing by the user but not setText or clear, so filling the fields
        // from code does not rebuild the list.
        connect(e, &QLineEdit::textEdited, this, [this] { ListeNeuAufbauen(); });
        return e;
    };
    edVorname = edit("edVorname", QStringLiteral("Spender &Vorname(n):"), 40);
    edNachname = edit("edNachname", QStringLiteral("Spender &Nachname:"), 40);
    edGeburtsdatum = new TDateEditEx(this);
    edGeburtsdatum->setObjectName(QStringLiteral("edGeburtsdatum"));
    edGeburtsdatum->SetEmptyDate(true);
    auto* lg = new QLabel(QStringLiteral("Spender &Geburtsdatum:"), this);
    lg->setBuddy(edGeburtsdatum);
    form->addRow(lg, edGeburtsdatum);
    // The date refreshes the list when its input is finished, not at each key as the text fields
    // do.
    connect(edGeburtsdatum, &QLineEdit::editingFinished, this, [this] { ListeNeuAufbauen(); });
    edInfo = edit("edInfo", QStringLiteral("&Zusatzinformation:"), 40);
    lvSpender = new QTreeWidget(this);
    lvSpender->setObjectName(QStringLiteral("lvSpender"));
    lvSpender->setHeaderLabels({QStringLiteral("RefNr"), QStringLiteral("Vorname"), QStringLiteral("Nachname"), QStringLiteral("Geburtsdatum"),
                                QStringLiteral("Info")});
    lvSpender->setRootIsDecorated(false);
    vl->addWidget(lvSpender);
    // A double click makes the donor the current one; the dialog stays open until OK.
    connect(lvSpender, &QTreeWidget::itemDoubleClicked, this, [this] { zeileGewaehlt(); });
    lbVerwendungszweck = new QLabel(this);
    lbVerwendungszweck->setObjectName(QStringLiteral("lbVerwendungszweck"));
    vl->addWidget(lbVerwendungszweck);
    auto* knoepfe = new QHBoxLayout;
    vl->addLayout(knoepfe);
    auto knopf = [&](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        knoepfe->addWidget(b);
        return b;
    };
    nbNeu = knopf("nbNeu", QStringLiteral("Neu"));
    nbOhneMeldung = knopf("nbOhneMeldung", QStringLiteral("ohne &Meldung"));
    knoepfe->addStretch();
    nbOk = knopf("nbOk", QStringLiteral("&OK"));
    nbOk->setDefault(true);
    nbCancel = knopf("nbCancel", QStringLiteral("Abbrechen"));
    ConnectGuarded(nbNeu, &QPushButton::clicked, [this] { nbNeuClick(); });
    ConnectGuarded(nbOhneMeldung, &QPushButton::clicked, [this] { nbOhneMeldungClick(); });
    ConnectGuarded(nbOk, &QPushButton::clicked, [this] { nbOkClick(true); });
    ConnectGuarded(nbCancel, &QPushButton::clicked, [this] { SetModalResult(mrCancel); });
    // The shortcuts press the buttons, so key and mouse take the same path.
    auto* f12 = new QShortcut(QKeySequence(Qt::Key_F12), this);
    connect(f12, &QShortcut::activated, nbOk, &QPushButton::click);
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(esc, &QShortcut::activated, nbCancel, &QPushButton::click);
    resize(620, 420);
}

TfmSpendenKontoeinstellung::~TfmSpendenKontoeinstellung() = default;

// Takes over the movement's present donor, fills the fields from the payment text if there is one,
// and leaves reading the donors to a queued call.
void TfmSpendenKontoeinstellung::FormShow()
{
    TFormBase::FormShow();
    if (KontoBewegung) {
        SpenderID = KontoBewegung->fSpender_ID;
        TBaseKonto k;
        k.SetKeyKonto_ID(KontoBewegung->fKonto_ID);
        k.GetPB()->SetStatusFilter({4});
        k.GetPB()->Get(5);
        lbKonto->setText(k.GetPB()->status() == 0 ? k.LKtonr().trimmed() : QString());
    }
    // While the counter is above 0 ListeNeuAufbauen returns at once, so setting the fields does
    // not build a list before the donors are loaded.
    ++fAntiRekurs;
    lbVerwendungszweck->setVisible(!SelectMode_Verwendungszweck.isEmpty());
    if (!SelectMode_Verwendungszweck.isEmpty()) {
        // The three texts are inserted in one call, so a "%1" inside the customer's text is not
        // taken as a placeholder.
        lbVerwendungszweck->setText(QStringLiteral("Kundendaten: %1\n%2\n%3").arg(SelectMode_Kundendaten, SelectMode_Adresse, SelectMode_Verwendungszweck));
        const TSpenderAusText t = SpenderAusVerwendungszweck(SelectMode_Verwendungszweck);
        if (t.Geburtsdatum.isValid()) {
            edGeburtsdatum->SetAsDateTime(TDateTime::FromDate(t.Geburtsdatum));
            edVorname->setText(t.Vorname);
            edNachname->setText(t.Nachname);
        }
    }
    --fAntiRekurs;
    // The window stands before the donors are read.
    QMetaObject::invokeMethod(this, [this] {
        // Queued with the form as context, so the call is dropped if the form is gone before its
        // turn.
        fMgr.LoadAll();
        ListeNeuAufbauen();
    }, Qt::QueuedConnection);
}

// Copies the input fields into the filters, has the manager search and builds the rows anew. It is
// the common end of the steps that change a field or the chosen donor.
void TfmSpendenKontoeinstellung::ListeNeuAufbauen()
{
    if (fAntiRekurs > 0)
        return;
    fMgr.FilterVorname = edVorname->text().trimmed();
    fMgr.FilterNachname = edNachname->text().trimmed();
    fMgr.FilterInfo = edInfo->text().trimmed();
    fMgr.FilterGeburtsdatum = BJRegeln::Datum(edGeburtsdatum->GetAsDateTime());
    fMgr.FilterAndSort();
    lvSpender->clear();
    auto zeile = [&](const TSpender& s, bool aktuell) {
        auto* it = new QTreeWidgetItem(lvSpender, {(aktuell ? QStringLiteral("*** ") : QString()) + s.LRefNr().trimmed(), s.LVorname().trimmed(),
                                                   s.LNachname().trimmed(), spDatum(s).toString(QStringLiteral("dd.MM.yyyy")),
                                                   s.LInformation().trimmed()});
        // The donor's id travels with the row; zeileGewaehlt reads it back from here.
        it->setData(0, Qt::UserRole, s.fID);
        if (s.fID == SpenderID)
            for (int c = 0; c < 5; ++c)
                it->setBackground(c, QColor(Qt::yellow));
    };
    // The current donor is read from the database and heads the list, even if the filters do not
    // match it or the donors are not loaded yet.
    if (SpenderID != 0) {
        TSpender s;
        s.SetKeyID(SpenderID);
        s.GetPB()->SetStatusFilter({4});
        s.GetPB()->Get(5);
        if (s.GetPB()->status() == 0)
            zeile(s, true);
    }
    int n = 0;
    for (const TSpender* s : fMgr.Gefiltert()) {
        // The current donor counts towards the limit although it is skipped below: if it is among
        // the first 101 results, 100 others are shown.
        if (n++ >= spMaxTreffer)
            break;
        if (s->fID != SpenderID)
            zeile(*s, false);
    }
}

void TfmSpendenKontoeinstellung::zeileGewaehlt()
{
    const QList<QTreeWidgetItem*> sel = lvSpender->selectedItems();
    if (sel.size() != 1)
        return;
    // The id is taken out before the list is rebuilt, since that deletes the selected row.
    SpenderID = sel.first()->data(0, Qt::UserRole).toInt();
    ListeNeuAufbauen();
}

// Creates a donor from the fields and makes it the current one. First name, last name and birth
// date are required; the additional information is not needed for this.
void TfmSpendenKontoeinstellung::nbNeuClick()
{
    const QString vor = edVorname->text().trimmed(), nach = edNachname->text().trimmed();
    const QDate geb = BJRegeln::Datum(edGeburtsdatum->GetAsDateTime());
    if (vor.isEmpty())
        EValidationViolation::CreateAndRaise(QStringLiteral("Vorname darf nicht leer sein!"), 0, edVorname);
    if (nach.isEmpty())
        EValidationViolation::CreateAndRaise(QStringLiteral("Nachname darf nicht leer sein!"), 0, edNachname);
    if (!geb.isValid())
        EValidationViolation::CreateAndRaise(QStringLiteral("Geburtsdatum darf nicht leer sein!"), 0, edGeburtsdatum);
    TSpender such;
    such.SetKeyNachname(nach, vor, TDateTime::FromDate(geb), QString());
    such.GetPB()->SetStatusFilter({4, 9});
    such.GetPB()->Get(9);
    // The record read may be merely a neighbour in the index, so names and date are compared
    // again. The question comes last in the condition and is thus asked only for a real match; any
    // answer but yes selects the existing donor.
    if (such.GetPB()->status() == 0 && such.LNachname().trimmed().compare(nach, Qt::CaseInsensitive) == 0
        && such.LVorname().trimmed().compare(vor, Qt::CaseInsensitive) == 0 && spDatum(such) == geb
        && UiServices().MessageDlg(QStringLiteral("Spender mit diesem Vorname, Nachname und Geburtsdatum existiert bereits, trotzdem anlegen?"),
                                   mtConfirmation, mbYesNo, 0)
               != mrYes) {
        SpenderID = such.fID;
        ListeNeuAufbauen();
        return;
    }
    TSpender neu;
    neu.Init();
    neu.SRefNr(QStringLiteral("AUTO"));
    neu.SVorname(vor);
    neu.SNachname(nach);
    neu.SGeburtsdatum(TDateTime::FromDate(geb));
    // Nation and language are set only if the company and domestic data are there; otherwise the
    // values from Init stay.
    if (firmenStamm)
        neu.fNation_ID = firmenStamm->fNation_ID;
    if (mandantInland && mandantInland->Sprache())
        neu.fSprache_ID = mandantInland->Sprache()->ID;
    RunInTransaction([&] { neu.GetPB()->Insert(); });
    // The insert has given the donor its id by now, which the list and SpenderID need.
    fMgr.AddOrUpdate(neu);
    SpenderID = neu.fID;
    ListeNeuAufbauen();
}

// Closes the dialog with no donor assigned. It asks first when a first name is entered, or a last
// name without a payment text; with no donor chosen it also warns that the entries will be lost.
void TfmSpendenKontoeinstellung::nbOhneMeldungClick()
{
    const bool fragen = !edVorname->text().trimmed().isEmpty()
                        || (SelectMode_Verwendungszweck.isEmpty() && !edNachname->text().trimmed().isEmpty());
    if (fragen) {
        QString frage = QStringLiteral("Diese Spende nicht Melden?");
        if (SpenderID == 0)
            frage += QStringLiteral(" Spenderinformationen (Vor-/Nachname usw.) gehen verloren!");
        if (UiServices().MessageDlg(frage, mtConfirmation, mbYesNo, 0) != mrYes)
            return;
    }
    SpenderID = 0;
    // Holds back the list while the fields are emptied, since the dialog closes right after.
    ++fAntiRekurs;
    for (QLineEdit* e : {edVorname, edNachname, edInfo})
        e->clear();
    edGeburtsdatum->SetAsDateTime(TDateTime());
    --fAntiRekurs;
    // Skips the check for a donor, because 0 is the intended result here.
    nbOkClick(false);
}

void TfmSpendenKontoeinstellung::nbOkClick(bool pruefen)
{
    if (pruefen && SpenderID == 0)
        EValidationViolation::CreateAndRaise(QStringLiteral("Kein Spender ausgewählt!"), 0, edVorname);
    // Changes the movement in memory only; Edit writes it to the database once the dialog has
    // closed with OK.
    if (KontoBewegung)
        KontoBewegung->fSpender_ID = SpenderID;
    SetModalResult(mrOk);
}

// Answers true only when a choice was stored; a missing movement and a cancelled dialog both give
// false.
bool TfmSpendenKontoeinstellung::Edit(int32_t kontoBewegungID)
{
    TBaseKontoBewegung kb;
    kb.SetKeyID(kontoBewegungID);
    kb.GetPB()->SetStatusFilter({4});
    kb.GetPB()->Get(5);
    if (kb.GetPB()->status() != 0)
        return false;
    // The form points to the local kb; it is created after kb and therefore destroyed before it.
    std::unique_ptr<TfmSpendenKontoeinstellung> d(TFormBase::CreateForm<TfmSpendenKontoeinstellung>());
    d->KontoBewegung = &kb;
    if (d->ShowModal() != mrOk)
        return false;
    // The movement is read again inside the transaction and takes over just the donor, so its
    // other fields are written as they now stand, not as they were when the dialog opened.
    RunInTransaction([&] {
        TBaseKontoBewegung u;
        u.SetKeyID(kontoBewegungID);
        u.GetPB()->Get(5);
        u.fSpender_ID = kb.fSpender_ID;
        u.GetPB()->Update();
    });
    return true;
}
