#pragma once
// What the program relies on of the outside base package: the message broadcaster. A message
// has a class, a level and a text; every receiver registered while it is sent gets it, with its
// time stamp, in the order sent.

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <vector>

class QIODevice;
class QImage;

// The classes of broadcast messages; a receiver filters by them.
enum class TBroadcastKlasse { Allgemein, Log, JournalPruefung };

// The class of log messages: level 5 is the standard level, 6 a higher one (warnings).
struct TLogMessage {
    static constexpr TBroadcastKlasse Klasse = TBroadcastKlasse::Log;
    static constexpr int StandardLevel = 5;
    static constexpr int HoeheresLevel = 6;
};

struct TBroadcastNachricht {
    TBroadcastKlasse klasse = TBroadcastKlasse::Allgemein;
    int level = 0;
    QString text;
    bool flag = false;
    QDateTime zeit;
};

class TBroadcastMessage {
public:
    // Sends the message to every registered receiver whose filter lets it through.
    static void QuickSend(TBroadcastKlasse klasse, int level, const QString& text, bool flag = false);
};

// A receiver: registered while it lives; takes the messages of its class at or above its level.
class TBaseBroadcastRecv {
public:
    TBaseBroadcastRecv(TBroadcastKlasse klasse, int minLevel);
    virtual ~TBaseBroadcastRecv();
    TBaseBroadcastRecv(const TBaseBroadcastRecv&) = delete;
    TBaseBroadcastRecv& operator=(const TBaseBroadcastRecv&) = delete;

    bool Akzeptiert(const TBroadcastNachricht& n) const { return n.klasse == fKlasse && n.level >= fMinLevel; }
    int MinLevel() const { return fMinLevel; }
    void SetMinLevel(int level) { fMinLevel = level; }
    virtual void Empfangen(const TBroadcastNachricht& n) = 0;
    // The display text of a message.
    virtual QString FormatMsgString(const TBroadcastNachricht& n) const { return n.text; }

private:
    TBroadcastKlasse fKlasse;
    int fMinLevel;
};

// Collects the display texts of the messages it receives.
class TSammelBroadcastRecv : public TBaseBroadcastRecv {
public:
    using TBaseBroadcastRecv::TBaseBroadcastRecv;
    void Empfangen(const TBroadcastNachricht& n) override { fTexte << FormatMsgString(n); }
    const QStringList& Texte() const { return fTexte; }

private:
    QStringList fTexte;
};

// Calls back once per message.
class TEventBroadcastRecv : public TBaseBroadcastRecv {
public:
    TEventBroadcastRecv(TBroadcastKlasse klasse, int minLevel, std::function<void(const TBroadcastNachricht&)> fn)
        : TBaseBroadcastRecv(klasse, minLevel), fFn(std::move(fn))
    {
    }
    void Empfangen(const TBroadcastNachricht& n) override
    {
        if (fFn)
            fFn(n);
    }

private:
    std::function<void(const TBroadcastNachricht&)> fFn;
};

// Routes the data model's log lines and balance warnings into the broadcaster as log messages
// (the main program installs it at start-up; the save of a booking collects the warnings).
void HBBaseDatenmodellMeldungenAnbinden();
// The routes taken away again at the program's end.
void HBBaseDatenmodellMeldungenLoesen();

// Loads a picture from the stream's current position, its format told by its content; false
// (and the picture left as it was) when the data is no picture this program can read.
bool LoadPictureFromStream(QIODevice& stream, QImage& bild);
