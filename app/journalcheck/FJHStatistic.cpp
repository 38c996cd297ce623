/*
 * Runs the journal check from a dialog and shows its findings as they are broadcast. The start
 * method opens the findings file, sets up one receiver for the file and one for the list, then
 * calls JournalFehlersuche, which reports through TJHMsg messages and returns nothing. A repair
 * goes through SicherungVorLauf first and stops there when the user cancels. The two hidden tool
 * buttons take the same backup step, but their result goes to the list alone. A shared guarded
 * pointer keeps the dialog to one open instance.
 */
#include "app/journalcheck/FJHStatistic.h"

#include "app/journalcheck/JournalKorrektur.h"
#include "app/services/SicherungsPflicht.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/LiesID.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/SharedMandantKl.h"
#include "datamodel/services/SharedExcLogger.h"
#include "platform/WaitIndicator.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtGui/QFontDatabase>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Writes every message it receives as one line into the findings file.
class TJHDateiEmpfaenger : public TBaseBroadcastRecv {
public:
    // Registers with the same class and number as the list receiver in starten, so file and list
    // get the same messages. Only a reference to the file is kept: the QFile must outlive this
    // object.
    explicit TJHDateiEmpfaenger(QFile& datei) : TBaseBroadcastRecv(TJHMsg::Klasse, 4), fDatei(datei) { }
    void Empfangen(const TBroadcastNachricht& n) override { zeile(n.text); }
    void zeile(const QString& text)
    {
        if (fDatei.isOpen()) {
            fDatei.write((text + u'\n').toUtf8());
            // Flushed after every line, so the findings so far have left Qt's buffer if a later
            // check ends the program.
            fDatei.flush();
        }
    }

private:
    QFile& fDatei;
};

QPointer<TfmJHStatistic>& offenerDialog()
{
    // A QPointer turns null by itself when the dialog is destroyed, so nothing has to reset it
    // after closing.
    static QPointer<TfmJHStatistic> d;
    return d;
}

} // namespace

TfmJHStatistic::TfmJHStatistic(QWidget* owner) : TFormBase(owner)
{
    setObjectName(QStringLiteral("fmJHStatistic"));
    setWindowTitle(QStringLiteral("Journalheader - Fehlersuche"));
    auto* v = new QVBoxLayout(this);
    lbOutput = new QListWidget(this);
    lbOutput->setObjectName(QStringLiteral("lbOutput"));
    lbOutput->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    v->addWidget(lbOutput, 1);
    auto* h = new QHBoxLayout;
    v->addLayout(h);
    BitBtn2 = new QPushButton(QStringLiteral("S&tart"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    nbKorr = new QPushButton(QStringLiteral("Korrektur"), this);
    nbKorr->setObjectName(QStringLiteral("nbKorr"));
    BitBtn1 = new QPushButton(QStringLiteral("&Schließen"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    lbVonDatum = new QLabel(QStringLiteral("von belegdatum:"), this);
    lbVonDatum->setObjectName(QStringLiteral("lbVonDatum"));
    edVon = new TMkDateEdit(this);
    edVon->setObjectName(QStringLiteral("edVon"));
    Button1 = new QPushButton(QStringLiteral("Korr UID"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("Korr op_test"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    for (QWidget* w : std::initializer_list<QWidget*> {lbVonDatum, edVon, Button1, Button2}) {
        h->addWidget(w);
        w->hide();
    }
    h->addWidget(BitBtn2);
    h->addWidget(nbKorr);
    h->addStretch(1);
    h->addWidget(BitBtn1);
    resize(720, 420);
    ConnectGuarded(BitBtn2, &QPushButton::clicked, [this] { starten(false); });
    ConnectGuarded(nbKorr, &QPushButton::clicked, [this] { starten(true); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    auto werkzeug = [this](const QString& name, int (*routine)()) {
        const TSicherungsErgebnis s = SicherungVorLauf(this, name);
        if (s.Entscheid == TSicherungsEntscheid::Abgebrochen)
            return;
        lbOutput->clear();
        if (!s.ProtokollZeile.isEmpty())
            lbOutput->addItem(QStringLiteral("Hinweis: ") + s.ProtokollZeile);
        TWaitScope warten;
        lbOutput->addItem(QStringLiteral("Hinweis: %1: %2 Datensätze geändert.").arg(name).arg(routine()));
    };
    ConnectGuarded(Button1, &QPushButton::clicked, [werkzeug] { werkzeug(QStringLiteral("Korr UID"), &TfmJHStatistic::KorrUID); });
    ConnectGuarded(Button2, &QPushButton::clicked, [werkzeug] { werkzeug(QStringLiteral("Korr op_test"), &TfmJHStatistic::KorrOPTest); });
}

// Works in two passes: the IDs are collected first and the cursor is gone before any record is
// written, so an update cannot disturb the walk. A field with the bytes 0, 0, 'A', 'T' is picked,
// because something follows the leading null; one of nulls only is left alone, and so is one that
// starts with a letter.
int TfmJHStatistic::KorrUID()
{
    // A VAT id of old data: a length, but only null characters in front.
    std::vector<int32_t> ids;
    {
        TBaseKontoBewegung b;
        b.GetPB()->SetStatusFilter({4, 9});
        for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next())
            if (b.fUIDNR[0] == 0 && std::any_of(std::begin(b.fUIDNR) + 1, std::end(b.fUIDNR), [](char c) { return c != 0; }))
                ids.push_back(int32_t(b.fID));
    }
    for (const int32_t id : ids) {
        TKontoBewegung b;
        if (!LiesID(b, id))
            continue;
        std::fill(std::begin(b.fUIDNR), std::end(b.fUIDNR), 0);
        RunInTransaction([&] { b.GetPB()->Update(); });
    }
    return int(ids.size());
}

// Only the currency reference of the open item is rewritten; its amounts are not converted.
// Without a loaded client or a primary currency there is nothing to compare with, and the result
// is 0.
int TfmJHStatistic::KorrOPTest()
{
    const TWaehrungDaten* prim = mandantInland ? mandantInland->Waehrung_Primaer() : nullptr;
    if (!prim)
        return 0;
    std::vector<int32_t> ids;
    {
        TBaseOPHeader o;
        o.GetPB()->SetStatusFilter({4, 9});
        for (o.GetPB()->First(); o.GetPB()->status() == 0; o.GetPB()->Next())
            if (o.fWaehrung_ID != prim->ID)
                ids.push_back(int32_t(o.fID));
    }
    for (const int32_t id : ids) {
        TOPHeader o;
        if (!LiesID(o, id))
            continue;
        o.fWaehrung_ID = prim->ID;
        RunInTransaction([&] { o.GetPB()->Update(); });
    }
    return int(ids.size());
}

TfmJHStatistic::~TfmJHStatistic() = default;

QString TfmJHStatistic::FehlerDatei() { return QDir(QFileInfo(GetLogfilename()).absolutePath()).filePath(QStringLiteral("jhFehler.txt")); }

void TfmJHStatistic::starten(bool korrektur)
{
    QString vorweg;
    if (korrektur) {
        const TSicherungsErgebnis s = SicherungVorLauf(this, QStringLiteral("Journal Fehlersuche (Korrektur)"));
        if (s.Entscheid == TSicherungsEntscheid::Abgebrochen)
            return;
        vorweg = s.ProtokollZeile;
    }
    lbOutput->clear();
    QDir().mkpath(QFileInfo(FehlerDatei()).absolutePath());
    QFile datei(FehlerDatei());
    // Truncate drops the findings of the previous run. The file is opened before the check starts,
    // so a run whose findings could not be recorded does not begin.
    if (!datei.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        throw Exception(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2")
                            .arg(QDir::toNativeSeparators(FehlerDatei()), datei.errorString()));
    TJHDateiEmpfaenger inDatei(datei);
    if (!vorweg.isEmpty()) {
        // The backup note is not broadcast, so it is put into file and list by hand, ahead of the
        // first finding.
        inDatei.zeile(vorweg);
        lbOutput->addItem(QStringLiteral("Hinweis: ") + vorweg);
    }
    TEventBroadcastRecv anzeige(TJHMsg::Klasse, 4, [this](const TBroadcastNachricht& n) {
        // The run sends findings with level 7 and caught exceptions with 8, both shown as errors;
        // its progress and repair notes use 5 and 6 and appear as hints.
        lbOutput->addItem((n.level > 6 ? QStringLiteral("Fehler : ") : QStringLiteral("Hinweis: ")) + n.text);
        lbOutput->scrollToBottom();
    });
    TWaitScope warten;
    WaitIndicator().EnableAbort();
    JournalFehlersuche(korrektur);
}

void JHStatistikZeigen(QWidget* owner)
{
    if (offenerDialog()) {
        offenerDialog()->activateWindow();
        return;
    }
    std::unique_ptr<TfmJHStatistic> d(TFormBase::CreateForm<TfmJHStatistic>(owner));
    // Set before ShowModal, which returns only after the dialog has closed; a second call in the
    // meantime finds the pointer and just activates the window.
    offenerDialog() = d.get();
    d->ShowModal();
}
