#pragma once
// More shared objects of the open client: the per-user settings row (of which the program uses
// the mail option), the definitions of the user-defined attributes of the client's tables,
// published as properties "Merkmal_<Bezeichnung>" of the record classes, and the background
// picture of the user's windows.

#include "datamodel/records/DMandantKl.h"

#include "datamodel/core/DMandantBaseRec.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/services/DMandantExMerkmale.h"

#include <QtCore/QString>
#include <QtGui/QImage>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

enum TBenutzerEinstArt : uint8_t { beaOutlook = 0 };

extern int rMandantBenutzerEinstRecBenutzer;

// The settings row of one system user and one kind of settings.
class TMandantBenutzerEinstRec : public TMandanteinstellungen {
    QK_OBJECT(TMandantBenutzerEinstRec, TMandanteinstellungen, TRecordClassInfo)
public:
    static QString GenKeyBasis() { return QStringLiteral("Benutzereinstellungen"); }
    // The row's key: the base text, then the user's id and the kind in decimal (none without a
    // user).
    static QString GenKeyFuer(int32_t benutzerID, uint8_t art);
    // Where the mail option lives: the platform settings store of the current user.
    static QString MailSchluessel() { return QStringLiteral("Software\\Veltara\\Fibu"); }
    static QString MailWertname() { return QStringLiteral("MAPIPerOutlook"); }
    // Whether Outlook is installed and the default mail client (filled by the mail services;
    // without them it is not).
    static inline std::function<bool()> OutlookIstStandardMailclient;

    int8_t GetEinstellung() const override { return seVOZIDivEinst; }
    QString GetGenKey() const override { return GenKeyBasis(); }
    void Init() override;
    void SetupRelations() override;

    int32_t LSBenutzerID() const { return LGenInt(0); }
    uint8_t LArt() const { return uint8_t(LGenShortint(4)); }
    // The system user of the row; null for id 0 or a missing user.
    TSBenutzer* LBenutzer();
    void SBenutzer(TSBenutzer* user);
    void SArt(uint8_t art);
    void SetKeyBenutzerArt(TSBenutzer* user, uint8_t art);
    static void MakeKeyBenutzerArt(int8_t& KeyNo, TKeyBuffer& Key, uint8_t art, TSBenutzer* user);

    // Kept per user of the machine, not per client or program user.
    bool LMailMitOutlookVersenden();
    void SMailMitOutlookVersenden(bool value);
};

// The logged-in user's row of kind beaOutlook.
class TMandantBenutzerEinstOutlook : public TMandantBenutzerEinstRec {
    QK_OBJECT(TMandantBenutzerEinstOutlook, TMandantBenutzerEinstRec, TRecordClassInfo)
public:
    QString GetGenKey() const override;
    void Init() override;
    void InitEinst(TMandantBenutzerEinstRec* other);
    void NeuLaden();
};

extern TMandantBenutzerEinstOutlook* mandantBenutzerEinstOutlook;
// Built by the client open (the row is read or created then), freed by the close.
TMandantBenutzerEinstOutlook* CreateMandantBenutzerEinstOutlook();
void FreeMandantBenutzerEinstOutlook();

// The background picture of the logged-in user's windows.
class TMandantFarben {
public:
    // The client user's background settings, as the client's user information has them after
    // a reload.
    struct THintergrund {
        QString HintergrundBildPfad;
        bool HintergrundBildAktiv = false;
    };
    // Reloads the client's user information and answers its settings; none while that
    // information does not exist (installed with it).
    static inline std::function<std::optional<THintergrund>()> BenutzerNeuLaden;

    void refresh();
    QString Pfad() const { return FPfad; }
    const QImage& Bild() const { return FBild; }

private:
    QString FPfad;
    QImage FBild;
};

extern TMandantFarben* mandantFarben;
TMandantFarben* CreateMandantFarben();
void FreeMandantFarben();
