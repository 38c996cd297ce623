#include "app/journalcheck/FJHStatistic.h"

#include "app/journalcheck/JournalKorrektur.h"
#include "app/services/SicherungsPflicht.h"

#include "base/forms/Application.h"
#include "datamodel/services/SharedExcLogger.h"
#include "platform/WaitIndicator.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtGui/QFontDatabase>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

#include <memory>

namespace {

// Writes every message it receives as one line into the findings file.
class TJHDateiEmpfaenger : public TBaseBroadcastRecv {
public:
    explicit TJHDateiEmpfaenger(QFile& datei) : TBaseBroadcastRecv(TJHMsg::Klasse, 4), fDatei(datei) { }
    void Empfangen(const TBroadcastNachricht& n) override { zeile(n.text); }
    void zeile(const QString& text)
    {
        if (fDatei.isOpen()) {
            fDatei.write((text + u'\n').toUtf8());
            fDatei.flush();
        }
    }

private:
    QFile& fDatei;
};

QPointer<TfmJHStatistic>& offenerDialog()
{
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
    h->addWidget(BitBtn2);
    h->addWidget(nbKorr);
    h->addStretch(1);
    h->addWidget(BitBtn1);
    resize(720, 420);
    ConnectGuarded(BitBtn2, &QPushButton::clicked, [this] { starten(false); });
    ConnectGuarded(nbKorr, &QPushButton::clicked, [this] { starten(true); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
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
    if (!datei.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        throw Exception(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2")
                            .arg(QDir::toNativeSeparators(FehlerDatei()), datei.errorString()));
    TJHDateiEmpfaenger inDatei(datei);
    if (!vorweg.isEmpty()) {
        inDatei.zeile(vorweg);
        lbOutput->addItem(QStringLiteral("Hinweis: ") + vorweg);
    }
    TEventBroadcastRecv anzeige(TJHMsg::Klasse, 4, [this](const TBroadcastNachricht& n) {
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
    offenerDialog() = d.get();
    d->ShowModal();
}
