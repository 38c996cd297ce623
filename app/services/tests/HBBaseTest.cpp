// The message broadcaster: receivers get the messages of their class at or above their level, in
// the order sent, only while they live; the data model's warnings arrive as log messages.

#include "app/services/HBBase.h"

#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlZahllauf.h"

#include <QtCore/QBuffer>
#include <QtGui/QColor>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include <memory>

TEST(HBBaseBroadcast, ReceiversGetTheirMessagesInOrder)
{
    TSammelBroadcastRecv warnungen(TLogMessage::Klasse, TLogMessage::HoeheresLevel);
    TSammelBroadcastRecv alleLogs(TLogMessage::Klasse, 0);
    QStringList allgemein;
    TEventBroadcastRecv ereignis(TBroadcastKlasse::Allgemein, 0,
                                 [&](const TBroadcastNachricht& n) { allgemein << n.text; });
    struct Sendung {
        TBroadcastKlasse klasse;
        int level;
        const char* text;
    };
    const Sendung sendungen[] = {
        {TBroadcastKlasse::Log, 5, "status"},   {TBroadcastKlasse::Log, 6, "warnung 1"},
        {TBroadcastKlasse::Allgemein, 9, "anderes"}, {TBroadcastKlasse::Log, 7, "fehler"},
        {TBroadcastKlasse::Log, 6, "warnung 2"},
    };
    for (const Sendung& s : sendungen)
        TBroadcastMessage::QuickSend(s.klasse, s.level, QString::fromLatin1(s.text));
    EXPECT_EQ(warnungen.Texte(), (QStringList {"warnung 1", "fehler", "warnung 2"}));
    EXPECT_EQ(alleLogs.Texte(), (QStringList {"status", "warnung 1", "fehler", "warnung 2"}));
    EXPECT_EQ(allgemein, QStringList {"anderes"});
}

TEST(HBBaseBroadcast, AReceiverGoneHearsNothingMore)
{
    std::unique_ptr<TSammelBroadcastRecv> spaet;
    int gehoert = 0;
    // Registered first, it frees the later receiver while a message is being delivered: the freed
    // one must not be called (the sanitizer would see it).
    TEventBroadcastRecv aufraeumer(TLogMessage::Klasse, 0, [&](const TBroadcastNachricht&) {
        ++gehoert;
        spaet.reset();
    });
    spaet = std::make_unique<TSammelBroadcastRecv>(TLogMessage::Klasse, 0);
    TBroadcastMessage::QuickSend(TLogMessage::Klasse, 5, QStringLiteral("eins"));
    EXPECT_EQ(gehoert, 1);
    EXPECT_EQ(spaet, nullptr);
    TBroadcastMessage::QuickSend(TLogMessage::Klasse, 5, QStringLiteral("zwei"));
    EXPECT_EQ(gehoert, 2);
}

TEST(HBBaseBroadcast, TheDataModelsWarningsArriveAsLogMessages)
{
    HBBaseDatenmodellMeldungenAnbinden();
    TSammelBroadcastRecv warnungen(TLogMessage::Klasse, TLogMessage::HoeheresLevel);
    KontoSaldoMeldung(6, QStringLiteral("Aktueller Saldo unterschreitet minimalen Saldo!"));
    JournalLogMeldung(QStringLiteral("Starte: Buchungsvorgang (1)"), 4, 1);
    JournalLogMeldung(QStringLiteral("Beleg unvollständig"), 6, 0);
    EXPECT_EQ(warnungen.Texte(), (QStringList {"Aktueller Saldo unterschreitet minimalen Saldo!", "Beleg unvollständig"}));
    KontoSaldoMeldung = nullptr;
    JournalLogMeldung = nullptr;

    // Status changes of payment runs are level-5 log messages.
    TSammelBroadcastRecv protokoll(TLogMessage::Klasse, 5);
    ZahllaufLogMeldung(5, QStringLiteral("Mahnung: 'Lauf' wurde auf \"Gebucht\" gesetzt."));
    EXPECT_EQ(protokoll.Texte(), (QStringList {"Mahnung: 'Lauf' wurde auf \"Gebucht\" gesetzt."}));
    ZahllaufLogMeldung = nullptr;
}

TEST(HBBasePicture, PicturesAreRecognisedByTheirContent)
{
    QImage vorlage(7, 5, QImage::Format_RGB32);
    vorlage.fill(QColor(10, 200, 30));
    const auto kodiert = [&](const char* format) {
        QByteArray daten;
        QBuffer b(&daten);
        b.open(QIODevice::WriteOnly);
        EXPECT_TRUE(vorlage.save(&b, format)) << format;
        return daten;
    };
    struct Fall {
        const char* name;
        QByteArray daten;
        bool geladen;
    };
    const QByteArray png = kodiert("PNG");
    const Fall faelle[] = {
        {"png", png, true},
        {"jpeg", kodiert("JPEG"), true},
        {"bmp", kodiert("BMP"), true},
        {"png cut short", png.left(png.size() / 2), false},
        {"text", QByteArray("Grafik kann nicht geladen werden"), false},
        {"empty", QByteArray(), false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // The picture starts behind other data at the stream's current position.
        QByteArray daten = QByteArray("VOR:") + f.daten;
        QBuffer stream(&daten);
        ASSERT_TRUE(stream.open(QIODevice::ReadOnly));
        ASSERT_TRUE(stream.seek(4));
        QImage bild(3, 3, QImage::Format_RGB32);
        bild.fill(Qt::red);
        EXPECT_EQ(LoadPictureFromStream(stream, bild), f.geladen);
        if (f.geladen) {
            EXPECT_EQ(bild.size(), QSize(7, 5));
            const QColor c = bild.pixelColor(3, 2);
            EXPECT_NEAR(c.green(), 200, 8);
            EXPECT_NEAR(c.red(), 10, 8);
        } else {
            // A failed load leaves the caller's picture alone.
            EXPECT_EQ(bild.size(), QSize(3, 3));
            EXPECT_EQ(bild.pixelColor(1, 1), QColor(Qt::red));
        }
    }
}
