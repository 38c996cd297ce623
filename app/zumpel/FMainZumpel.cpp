/*
 * Measures how fast a Btrieve database works, using random records in a test folder below the one
 * passed in. The simple test is a loop inside the Start click that times five phases over one
 * table and pumps messages once per pass, so that Stop can set fStop. The transaction test is
 * driven by a timer, and each tick writes one invoice and its dependent records in a single
 * transaction. Both tests share the record objects that oeffnen creates and schliessen frees, so
 * nothing may run between those two calls. The selected tab decides which test Start begins and
 * Stop ends.
 */
#include "app/zumpel/FMainZumpel.h"

#include "app/zumpel/ZumpelDB.h"

#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/forms/WaitProxy.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/utils/PelkitIOUtils.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QLocale>
#include <QtCore/QTimer>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

// The records per phase. phaseZeigen has this number worked into its literal 1000000 (1000 records
// times 1000 ms), so the two must change together.
constexpr int kSaetze = 1000;
// Indexed by TPhase: the order must match the enum, with one text for each value below phAnzahl.
const char* const kPhasen[] = {"Einfügen:", "Ändern:", "Lesen:", "Lesen (ext):", "Löschen:"};

QLineEdit* anzeige(QWidget* owner)
{
    auto* e = new QLineEdit(owner);
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight);
    return e;
}

// The engine's end of file (9) and key not found (4) are answers, not failures, where tolerated.
template <class R>
void dulden(R& r, std::initializer_list<int16_t> stati)
{
    r.GetPB()->SetStatusFilter(stati);
}

} // namespace

TfmMain::TfmMain(const QString& ordner, QWidget* owner)
    : TFormBase(owner), fZufall(quint32(QDateTime::currentMSecsSinceEpoch()))
{
    setObjectName(QStringLiteral("fmMain"));
    SetCaption(QStringLiteral("Btrieve Performancetest"));
    auto* box = new QVBoxLayout(this);
    pcTests = new QTabWidget(this);
    pcTests->setObjectName(QStringLiteral("pcTests"));
    tsEinfach = new QWidget(pcTests);
    tsEinfach->setObjectName(QStringLiteral("tsEinfach"));
    tsTransaktionen = new QWidget(pcTests);
    tsTransaktionen->setObjectName(QStringLiteral("tsTransaktionen"));
    pcTests->addTab(tsEinfach, QStringLiteral("Einfach"));
    pcTests->addTab(tsTransaktionen, QStringLiteral("Transaktionen"));

    auto* einfach = new QGridLayout(tsEinfach);
    einfach->addWidget(new QLabel(QStringLiteral("Datensätze/s"), tsEinfach), 0, 1, 1, 2, Qt::AlignHCenter);
    einfach->addWidget(new QLabel(QStringLiteral("aktuell"), tsEinfach), 1, 1, Qt::AlignHCenter);
    einfach->addWidget(new QLabel(QStringLiteral("Ø"), tsEinfach), 1, 2, Qt::AlignHCenter);
    // Two heading rows come first, so phase p stands in grid row p + 2 and the counter label below
    // them in row phAnzahl + 2.
    for (int p = 0; p < phAnzahl; ++p) {
        einfach->addWidget(new QLabel(QString::fromUtf8(kPhasen[p]), tsEinfach), p + 2, 0);
        edAktuell[p] = anzeige(tsEinfach);
        edAktuell[p]->setObjectName(QStringLiteral("edAktuell%1").arg(p));
        edSchnitt[p] = anzeige(tsEinfach);
        edSchnitt[p]->setObjectName(QStringLiteral("edSchnitt%1").arg(p));
        einfach->addWidget(edAktuell[p], p + 2, 1);
        einfach->addWidget(edSchnitt[p], p + 2, 2);
    }
    lbDurchlaeufe = new QLabel(QStringLiteral("Anzahl der Durchläufe: %d"), tsEinfach);
    lbDurchlaeufe->setObjectName(QStringLiteral("lbDurchlaeufe"));
    einfach->addWidget(lbDurchlaeufe, phAnzahl + 2, 0, 1, 3);

    auto* trans = new QGridLayout(tsTransaktionen);
    trans->addWidget(new QLabel(QStringLiteral("Trans. jede ms:"), tsTransaktionen), 0, 0);
    seIntervall = new QSpinBox(tsTransaktionen);
    seIntervall->setObjectName(QStringLiteral("seIntervall"));
    seIntervall->setRange(1, 30000);
    seIntervall->setSingleStep(1000);
    seIntervall->setValue(3000);
    trans->addWidget(seIntervall, 0, 1);
    trans->addWidget(new QLabel(QStringLiteral("ms pro Trans.:"), tsTransaktionen), 1, 0);
    edMsProTrans = anzeige(tsTransaktionen);
    edMsProTrans->setObjectName(QStringLiteral("edMsProTrans"));
    edMsSchnitt = anzeige(tsTransaktionen);
    edMsSchnitt->setObjectName(QStringLiteral("edMsSchnitt"));
    trans->addWidget(edMsProTrans, 1, 1);
    trans->addWidget(edMsSchnitt, 1, 2);
    lbTransaktionen = new QLabel(QStringLiteral("Anzahl der Transaktionen: %d"), tsTransaktionen);
    lbTransaktionen->setObjectName(QStringLiteral("lbTransaktionen"));
    lbDatensaetze = new QLabel(QStringLiteral("Anzahl der Datensätze: %d"), tsTransaktionen);
    lbDatensaetze->setObjectName(QStringLiteral("lbDatensaetze"));
    trans->addWidget(lbTransaktionen, 2, 0, 1, 3);
    trans->addWidget(lbDatensaetze, 3, 0, 1, 3);

    nbStart = new QPushButton(QStringLiteral("Start"), this);
    nbStart->setObjectName(QStringLiteral("nbStart"));
    nbStop = new QPushButton(QStringLiteral("Stop"), this);
    nbStop->setObjectName(QStringLiteral("nbStop"));
    nbStop->setEnabled(false);
    box->addWidget(pcTests);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    knoepfe->addWidget(nbStart);
    knoepfe->addWidget(nbStop);
    box->addLayout(knoepfe);

    // The timer is only connected here; nbStartClick gives it the interval and starts it.
    tmTrans = new QTimer(this);
    ConnectGuarded(tmTrans, &QTimer::timeout, [this] { Transaktion(); });
    ConnectGuarded(nbStart, &QPushButton::clicked, [this] { nbStartClick(); });
    ConnectGuarded(nbStop, &QPushButton::clicked, [this] { nbStopClick(); });

    // The captions are the format texts of the counters.
    fFormatDurchlaeufe = lbDurchlaeufe->text();
    fFormatTransaktionen = lbTransaktionen->text();
    fFormatDatensaetze = lbDatensaetze->text();
    // The texts have to be saved before this first call: it overwrites the labels, and without a
    // stored "%d" later counts would have no place to go.
    zaehlerZeigen();

    fTestOrdner = BuildTempSubDir(ordner, QStringLiteral("_BP"));
    WaitStart();
    // The guard ends the wait display even when opening the database raises.
    const auto ende = qScopeGuard([] { WaitStop(); });
    oeffnen();
}

TfmMain::~TfmMain()
{
    // The flag and the timer come first, because a test step after schliessen would use freed
    // records. The folder goes last, once the database in it is closed.
    fStop = true;
    tmTrans->stop();
    schliessen();
    if (!fTestOrdner.isEmpty())
        RemoveDirComplete(fTestOrdner, false, true, false);
}

void TfmMain::oeffnen()
{
    // The database is opened before the records are created, and schliessen keeps the reverse
    // order: records first, then the database.
    Zumpel::DatenbankOeffnen(fTestOrdner);
    fArtStat = std::make_unique<TArtStat>();
    fKundStat = std::make_unique<TKundStat>();
    fLagStat = std::make_unique<TLagStat>();
    fReKopf = std::make_unique<TReKopf>();
    fRePos = std::make_unique<TRePos>();
    fSnStat = std::make_unique<TSnStat>();
    fWgrStat = std::make_unique<TWgrStat>();
}

void TfmMain::schliessen()
{
    fArtStat.reset();
    fKundStat.reset();
    fLagStat.reset();
    fReKopf.reset();
    fRePos.reset();
    fSnStat.reset();
    fWgrStat.reset();
    Zumpel::DatenbankSchliessen();
}

void TfmMain::zaehlerZeigen()
{
    // QString::replace changes the string in place, so it works on copies and the format texts
    // keep their "%d" for the next call.
    QString d = fFormatDurchlaeufe, t = fFormatTransaktionen, s = fFormatDatensaetze;
    lbDurchlaeufe->setText(d.replace(QStringLiteral("%d"), QString::number(fDurchlaeufe)));
    lbTransaktionen->setText(t.replace(QStringLiteral("%d"), QString::number(fTransaktionen)));
    lbDatensaetze->setText(s.replace(QStringLiteral("%d"), QString::number(fKoepfe)));
}

QString TfmMain::zufallsText(int laenge)
{
    QString t(laenge, u'A');
    // Letters A to Z only. Six of them give about 309 million invoice numbers, so a repeated
    // number is rare but possible, and Rechnung handles it.
    for (int i = 0; i < laenge; ++i)
        t[i] = QChar(u'A' + int(fZufall.bounded(26)));
    return t;
}

// Currency counts in ten-thousandths, so a cent is 100 raw units. With unter = 100 the draw is 0
// to 9999 cents; 1234 becomes raw 123400, which is 12,34. The bound itself is never reached.
Currency TfmMain::zufallsBetrag(int unter)
{
    // Whole cents below the bound.
    return Currency::FromRaw(int64_t(fZufall.bounded(quint64(unter) * 100)) * 100);
}

void TfmMain::nbStartClick()
{
    // A direct call while the button is disabled must not start a second test on the same records.
    if (!nbStart->isEnabled())
        return;
    // An interval that is no whole number never starts the test.
    const int intervall = seIntervall->value();
    nbStart->setEnabled(false);
    // With the tabs locked the current page cannot be switched by hand, so nbStopClick sees the
    // same page and ends the right kind of test.
    pcTests->setEnabled(false);
    nbStop->setEnabled(true);
    fStop = false;
    fZufall.seed(quint32(QDateTime::currentMSecsSinceEpoch()));
    if (pcTests->currentWidget() == tsTransaktionen) {
        // The invoice counter goes on from what the table already holds, while the transaction
        // count and its time sum restart together, as the mean is their quotient.
        fKoepfe = fReKopf->GetPB()->GetRecCount();
        fTransaktionen = 0;
        fTransSumme = 0;
        zaehlerZeigen();
        tmTrans->setInterval(intervall);
        tmTrans->start();
        return;
    }
    // A simple test that ended normally has deleted its groups again; groups found here come from
    // elsewhere, such as the invoices of a transaction test. The database must be closed before
    // its files are removed, and oeffnen then sets it up anew.
    if (fWgrStat->GetPB()->GetRecCount() > 0) {
        // Every simple test starts from an empty database.
        schliessen();
        RemoveDirComplete(fTestOrdner, false, true, false);
        oeffnen();
    }
    try {
        // Returns only after fStop is set, so this click handler stays active for the whole test.
        einfacherTest();
    } catch (...) {
        // An error leaves the loop without a Stop click, so the buttons and tabs are released here
        // before the error goes on.
        nbStopClick();
        throw;
    }
}

void TfmMain::nbStopClick()
{
    // For the simple test this is only a request: the loop looks at the flag between passes, so a
    // pass already begun runs through all its phases.
    fStop = true;
    if (pcTests->currentWidget() == tsTransaktionen)
        tmTrans->stop();
    nbStart->setEnabled(true);
    pcTests->setEnabled(true);
    nbStop->setEnabled(false);
}

void TfmMain::phaseZeigen(TPhase phase, qint64 ms)
{
    // Neither these sums nor fDurchlaeufe are reset by Start, so the average covers all simple
    // tests since the form was created.
    fSumme[phase] += ms;
    const QLocale l;
    // Whole records per second: 250 ms give 1000000 / 250 = 4000. Zero milliseconds would divide
    // by zero and show a text instead.
    edAktuell[phase]->setText(ms == 0 ? QStringLiteral("too fast") : l.toString(qint64(1000000 / ms)));
    // The average includes the current pass. Two passes of 250 and 150 ms give 2 * 1000 * 1000 /
    // 400 = 5000 records per second.
    edSchnitt[phase]->setText(fSumme[phase] == 0 ? QStringLiteral("too fast")
                                                 : l.toString(double(fDurchlaeufe) * kSaetze * 1000 / double(fSumme[phase]), 'f', 2));
    // The phase just measured in bold, the one before back to normal.
    if (fFett >= 0) {
        QFont f = edAktuell[fFett]->font();
        f.setBold(false);
        edAktuell[fFett]->setFont(f);
    }
    QFont f = edAktuell[phase]->font();
    f.setBold(true);
    edAktuell[phase]->setFont(f);
    fFett = phase;
}

void TfmMain::einfacherTest()
{
    TWgrStat& w = *fWgrStat;
    // Status 9 has to come back as an answer, because the loops below end on a status other than
    // 0.
    dulden(w, {9});
    QElapsedTimer uhr;
    while (!fStop) {
        // Counted at the start of the pass, since phaseZeigen already needs the current pass in
        // its average.
        ++fDurchlaeufe;
        UiServices().ProcessMessages();
        // Started after the messages are handled, so their time is not measured. Each restart()
        // returns the time of one phase and begins the next.
        uhr.start();
        for (int i = 1; i <= kSaetze; ++i) {
            w.Init();
            // Three hexadecimal digits hold every number of the loop and keep the keys distinct: 1
            // becomes "001", 1000 becomes "3e8".
            w.Swgr(QStringLiteral("%1").arg(i, 3, 16, QChar(u'0')));
            w.fwert = zufallsBetrag(100000);
            w.GetPB()->Insert();
        }
        phaseZeigen(phEinfuegen, uhr.restart());
        w.GetPB()->First();
        while (w.GetPB()->status() == 0) {
            w.fwert = zufallsBetrag(100000);
            // This update leaves the position in the file unchanged, so Next carries on from the
            // same record.
            w.GetPB()->NCCUpdate();
            w.GetPB()->Next();
        }
        phaseZeigen(phAendern, uhr.restart());
        w.GetPB()->First();
        while (w.GetPB()->status() == 0)
            w.GetPB()->Next();
        phaseZeigen(phLesen, uhr.restart());
        {
            // The records handed over in the list belong to this block, which deletes them; that
            // work still counts towards the phase's time.
            std::vector<TRecord*> liste;
            w.GetPB()->First();
            if (w.GetPB()->status() == 0)
                w.GetPB()->NextExtended(kSaetze, liste);
            for (TRecord* r : liste)
                delete r;
        }
        phaseZeigen(phLesenExt, uhr.restart());
        // Emptying the table is also what lets the next pass insert the same thousand keys again.
        w.GetPB()->First();
        while (w.GetPB()->status() == 0) {
            w.GetPB()->Remove();
            w.GetPB()->Next();
        }
        phaseZeigen(phLoeschen, uhr.restart());
        zaehlerZeigen();
    }
}

void TfmMain::Transaktion() { Rechnung(zufallsText(6)); }

void TfmMain::Rechnung(const QString& nummer)
{
    WaitStart();
    const auto ende = qScopeGuard([] { WaitStop(); });
    QElapsedTimer uhr;
    uhr.start();
    TReKopf& k = *fReKopf;
    TRePos& p = *fRePos;
    TArtStat& a = *fArtStat;
    TLagStat& l = *fLagStat;
    TSnStat& s = *fSnStat;
    TWgrStat& w = *fWgrStat;
    TKundStat& ku = *fKundStat;
    // The filters are set on each call because einfacherTest leaves a narrower one on the group
    // record. Status 4 answers the lookups by exact key; 9 is added where a search or a walk can
    // run off the end.
    dulden(k, {4});
    dulden(p, {9, 4});
    dulden(a, {9, 4});
    dulden(l, {9, 4});
    dulden(w, {9, 4});
    dulden(s, {4});
    dulden(ku, {4});
    BeginTransaction();
    try {
        QString position;
        k.SetKeyNummer(nummer);
        k.GetPB()->Curr();
        if (k.GetPB()->status() != 0) {
            position = QStringLiteral("000");
            k.Init();
            k.SNummer(nummer);
            k.SName(zufallsText(50));
            k.SBez1(zufallsText(50));
            k.SBez2(zufallsText(50));
            k.SStrasse(zufallsText(50));
            k.SPlz(zufallsText(6));
            k.SOrt(zufallsText(50));
            k.SBestnr(zufallsText(50));
            k.fSumme = Currency();
            k.GetPB()->Insert();
            ++fKoepfe;
        } else {
            // An invoice number drawn again continues the invoice at its next position.
            p.SetKeyNummerPosition(nummer, QStringLiteral("999"));
            p.GetPB()->Get(11);
            // The record found may belong to another invoice, hence the comparison of the number.
            // A last position "099" continues at "100"; with no position, -1 + 1 gives "000".
            const int letzte = p.GetPB()->status() == 0 && p.LNummer() == nummer ? p.LPosition().toInt() : -1;
            position = QStringLiteral("%1").arg(letzte + 1, 3, 10, QChar(u'0'));
        }
        // The position is fixed before the loop: the first turn inserts it, and the later turns
        // find it and take the update branch with new random amounts.
        for (int i = 0; i < 100; ++i) {
            p.SetKeyNummerPosition(nummer, position);
            p.GetPB()->Curr();
            Currency menge, preis;
            if (p.GetPB()->status() != 0) {
                menge = zufallsBetrag(100);
                preis = zufallsBetrag(10000);
                p.Init();
                p.SNummer(nummer);
                p.SPosition(position);
                p.SArtikelnr(zufallsText(20));
                p.SBez(zufallsText(50));
                p.SBez2(zufallsText(50));
                p.fMenge = menge;
                p.fPreis = preis;
                p.SLagerort(zufallsText(20));
                p.SWgr(zufallsText(3));
                p.SFiller(zufallsText(100));
                p.GetPB()->Insert();
                a.Init();
                a.SArtikelnr(p.LArtikelnr());
                a.SReNummer(nummer);
                a.SRePosition(position);
                a.fMenge = menge;
                a.fPreis = preis;
                a.SBez(k.LBez1());
                a.SName(k.LName());
                a.GetPB()->Insert();
                l.Init();
                l.SReNummer(nummer);
                l.SRePosition(position);
                l.SArtikelnr(p.LArtikelnr());
                l.SLagerort(zufallsText(20));
                l.fMenge = menge;
                l.SBemerkung(zufallsText(50));
                l.SFiller(zufallsText(100));
                l.GetPB()->Insert();
                const QString serie = zufallsText(20);
                s.SetKeyReNummerRePositionSeriennr(nummer, position, serie);
                s.GetPB()->Curr();
                // A serial number already stored for this position is left as it is.
                if (s.GetPB()->status() == 4) {
                    s.Init();
                    s.SSeriennr(serie);
                    s.SReNummer(nummer);
                    s.SRePosition(position);
                    s.SName(k.LName());
                    s.GetPB()->Insert();
                }
                // The group's value is the sum of its positions' prices.
                w.SetKeywgr(p.LWgr());
                w.GetPB()->Curr();
                // Three random letters allow 17576 groups, so a new position may well meet an
                // existing one.
                if (w.GetPB()->status() == 0) {
                    w.fwert = Currency(w.fwert) + preis;
                    w.GetPB()->Update();
                } else {
                    w.Init();
                    w.Swgr(p.LWgr());
                    w.fwert = preis;
                    w.GetPB()->Insert();
                }
            } else {
                // The old values must be read before the fields are overwritten; the group value
                // and the invoice total below are corrected by them.
                const Currency alteMenge = Currency(p.fMenge), alterPreis = Currency(p.fPreis);
                menge = zufallsBetrag(100);
                preis = zufallsBetrag(10000);
                p.fMenge = menge;
                p.fPreis = preis;
                p.GetPB()->Update();
                a.SetKeyReNummerRePosition(nummer, position);
                a.GetPB()->Curr();
                if (a.GetPB()->status() == 0) {
                    a.fMenge = menge;
                    a.fPreis = preis;
                    a.GetPB()->Update();
                }
                l.SetKeyReNummerRePositionLfdNr(nummer, position, 0);
                l.GetPB()->Get(9);
                // The search starts at running number 0 and may land on the next position or
                // invoice, so both key parts are checked before the update.
                if (l.GetPB()->status() == 0 && l.LReNummer() == nummer && l.LRePosition() == position) {
                    l.fMenge = menge;
                    l.GetPB()->Update();
                }
                w.SetKeywgr(p.LWgr());
                w.GetPB()->Curr();
                if (w.GetPB()->status() == 0) {
                    w.fwert = Currency(w.fwert) - alterPreis + preis;
                    w.GetPB()->Update();
                }
                // Takes off the old amount; the line after the branches adds the new one for both
                // cases. A total of 50,00 with 2 at 10,00 changed to 3 at 12,00 becomes 50 - 20 +
                // 36 = 66,00.
                k.fSumme = Currency(k.fSumme) - alteMenge * alterPreis;
            }
            k.fSumme = Currency(k.fSumme) + menge * preis;
            k.GetPB()->Update();
            ku.SetKeyReNummer(nummer);
            ku.GetPB()->Curr();
            if (ku.GetPB()->status() != 0) {
                ku.Init();
                ku.SReNummer(nummer);
                ku.SName(k.LName());
                ku.fWert = Currency();
                ku.SFiller(zufallsText(100));
                ku.GetPB()->Insert();
            } else {
                // Created with zero in the first turn, the record takes over the running invoice
                // total from the next turn on.
                ku.fWert = Currency(k.fSumme);
                ku.GetPB()->Update();
            }
        }
        // Inside the try block, so a failed commit is also answered with an abort.
        EndTransaction();
    } catch (...) {
        AbortTransaction();
        throw;
    }
    // Reached only after the commit, so the time includes it and failed transactions do not enter
    // the mean. Runs of 120 and 80 ms show 100,00.
    const qint64 ms = uhr.elapsed();
    fTransSumme += ms;
    ++fTransaktionen;
    zaehlerZeigen();
    edMsProTrans->setText(QString::number(ms));
    edMsSchnitt->setText(QLocale().toString(double(fTransSumme) / fTransaktionen, 'f', 2));
}

void TfmMain::TransaktionsPruefung()
{
    // Exercises rollback: the insert is aborted even when it succeeds, and a second transaction
    // then tries an update with the same record object. An error in either step aborts its own
    // transaction and is passed on.
    TWgrStat& w = *fWgrStat;
    BeginTransaction();
    try {
        w.Init();
        w.Swgr(QStringLiteral("001"));
        w.fwert = zufallsBetrag(100000);
        w.GetPB()->Insert();
    } catch (...) {
        AbortTransaction();
        throw;
    }
    AbortTransaction();
    BeginTransaction();
    try {
        w.fwert = zufallsBetrag(100000);
        w.GetPB()->Update();
        EndTransaction();
    } catch (...) {
        AbortTransaction();
        throw;
    }
}

void TfmMain::FormClose(TCloseAction& action)
{
    // Ends a running test before the base class handles the closing.
    nbStopClick();
    TFormBase::FormClose(action);
}

void TfmMain::mouseDoubleClickEvent(QMouseEvent* e)
{
    // This event does not arrive through ConnectGuarded, so it calls Guard itself.
    TApplication::Instance().Guard(this, [this] { TransaktionsPruefung(); });
    e->accept();
}
