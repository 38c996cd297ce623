#include "app/services/HBBase.h"

#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlZahllauf.h"

#include <QtGui/QImage>
#include <QtGui/QImageReader>

#include <algorithm>

namespace {
std::vector<TBaseBroadcastRecv*>& hbBaseEmpfaenger()
{
    static std::vector<TBaseBroadcastRecv*> liste;
    return liste;
}
} // namespace

void TBroadcastMessage::QuickSend(TBroadcastKlasse klasse, int level, const QString& text, bool flag)
{
    const TBroadcastNachricht n {klasse, level, text, flag, QDateTime::currentDateTime()};
    // A receiver may go while it handles the message; walk a copy and skip those gone.
    const std::vector<TBaseBroadcastRecv*> jetzt = hbBaseEmpfaenger();
    for (TBaseBroadcastRecv* r : jetzt) {
        const auto& liste = hbBaseEmpfaenger();
        if (std::find(liste.begin(), liste.end(), r) != liste.end() && r->Akzeptiert(n))
            r->Empfangen(n);
    }
}

TBaseBroadcastRecv::TBaseBroadcastRecv(TBroadcastKlasse klasse, int minLevel) : fKlasse(klasse), fMinLevel(minLevel)
{
    hbBaseEmpfaenger().push_back(this);
}

TBaseBroadcastRecv::~TBaseBroadcastRecv()
{
    auto& liste = hbBaseEmpfaenger();
    liste.erase(std::remove(liste.begin(), liste.end(), this), liste.end());
}

void HBBaseDatenmodellMeldungenAnbinden()
{
    JournalLogMeldung = [](const QString& text, int level, int) {
        TBroadcastMessage::QuickSend(TLogMessage::Klasse, level, text);
    };
    KontoSaldoMeldung = [](int level, const QString& text) { TBroadcastMessage::QuickSend(TLogMessage::Klasse, level, text); };
    ZahllaufLogMeldung = [](int32_t level, const QString& text) { TBroadcastMessage::QuickSend(TLogMessage::Klasse, level, text); };
    OPMeldung = [](int level, const QString& text) { TBroadcastMessage::QuickSend(TLogMessage::Klasse, level, text); };
    BewegungMeldung = [](int level, const QString& text) { TBroadcastMessage::QuickSend(TLogMessage::Klasse, level, text); };
}

void HBBaseDatenmodellMeldungenLoesen()
{
    JournalLogMeldung = nullptr;
    KontoSaldoMeldung = nullptr;
    ZahllaufLogMeldung = nullptr;
    OPMeldung = nullptr;
    BewegungMeldung = nullptr;
}

bool LoadPictureFromStream(QIODevice& stream, QImage& bild)
{
    QImageReader reader(&stream);
    reader.setDecideFormatFromContent(true);
    QImage gelesen;
    if (!reader.read(&gelesen))
        return false;
    bild = std::move(gelesen);
    return true;
}
