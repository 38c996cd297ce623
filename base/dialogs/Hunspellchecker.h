#pragma once
// The spell checker behind the rich-text controls: hunspell with a German dictionary and a
// per-installation user dictionary ("<language>_user.dic", words each followed by a tab).
// Answers are cached per word; a checker whose dictionary is missing accepts nothing and
// marks nothing, without a message.

#include "base/controls/CCtrlsStyle.h"

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>

class Hunspell;
class QStringEncoder;
class QStringDecoder;

class THunspellchecker : public ISpellchecker {
public:
    enum TInitZustand { hsNichtGeprueft, hsNichtVerfuegbar, hsVerfuegbar };

    // `userDicFolder` is the program-global database folder (empty: the program's data folder);
    // empty file names: the installation's dictionary, found on first use.
    THunspellchecker(QString affDateiname, QString dicDateiname, QString userDicFolder);
    ~THunspellchecker() override;

    // Once per process: the checker over the installation's dictionary, registered as the
    // process-wide checker (a second call only sets the user dictionary's folder). Finit
    // unregisters it.
    static void Init(const QString& userDicFolder);
    static void Finit();
    // The installation's dictionary: "de_DE_neu" beside the program when it ships one, else
    // the distribution's de_AT or de_DE (in the order of `languages`).
    static bool FindDictionary(const QString& binFolder, const QStringList& systemFolders, QString& aff, QString& dic,
                               const QStringList& languages = {QStringLiteral("de_DE"), QStringLiteral("de_AT")});
    // "de_DE_neu.dic" -> "de_user.dic": the name up to its first "_", then "user.dic".
    static QString UserDicName(const QString& dicDateiname);

    bool IsReady() override;                     // IstVerfuegbar
    bool CheckWord(const QString& word) override; // WortPruefen
    void IgnoreWord(const QString& word) override; // WortIgnorieren
    // Appends the word to the user dictionary; a dictionary another program holds raises.
    void AddWord(const QString& word) override; // WortHinzufuegen
    void GetSuggestions(const QString& word, QStringList& suggestions) override; // Vorschlaege

    TInitZustand InitZustand() const { return FInitZustand; }
    QString UserDicPath() const;
    // The folder is known only once the program database is open; words are read on first use.
    void SetUserDicFolder(const QString& folder) { fUserDicFolder = folder; }
    int LibraryChecks() const { return fLibraryChecks; }

private:
    bool Laden();
    void WoerterLaden(const QByteArray& data, char separator);
    std::string Encode(const QString& s) const;
    QString Decode(const std::string& s) const;

    TInitZustand FInitZustand = hsNichtGeprueft;
    QHash<QString, bool> FWortliste;
    QString FAffDateiname;
    QString FDicDateiname;
    QString fUserDicFolder;
    std::unique_ptr<Hunspell> fHunspell;
    QString fEncoding;
    int fLibraryChecks = 0;
};
