/*
 * Looks up German message texts by number, with one table for zip and one for unzip operations.
 * The four public functions end in the template lookup, which walks the table and falls back to
 * the caller's default text. The byte overloads convert the default to QString, use the same path
 * and convert the result back. The tables are constant, so the result depends on the number, the
 * default and the interface language alone.
 */
#include "base/utils/ZipStrs.h"

#include "base/utils/DivUtils.h"
#include "base/utils/PelkitStrUtils.h"

namespace {

// text is UTF-8, as lookup decodes it with fromUtf8. Placeholders such as %d or %s are returned
// unfilled, so filling them is up to the caller.
struct Msg {
    int number;
    const char* text;
};

const Msg kZip[] = {
    {104, "ZIP Warnung"},
    {105, "ZIP Warnung"},
    {106, "ZIP Hinweis"},
    {107, "ZIP Fehler"},
    {158, "während der Erstellung von"},
    {258, "Unerwartetes Ende der Zip Datei!"},
    {259, "Ungültige Zip Dateistruktur."},
    {260, "Zu wenig Speicher."},
    {262, "Eintrag ist zu groß um aufzuteilen."},
    {263, "Ungültiges Kommentarformat."},
    {264, "Ungültige Zip Datei oder zu wenig Speicher."},
    {265, "Vorgang abgebrochen."},
    {266, "Fehler bei Temporärdatei."},
    {267, "Lesefehler bei Eingabedatei."},
    {268, "Keine Dateien im angegebenen Verzeichnis."},
    {269, "Zip Datei fehlt oder ist leer."},
    {270, "Schreibfehler bei Ausgabedatei. \\nMöglicherweise ist der Datenträger voll."},
    {271, "Fehler beim Erstellen der Zip Datei!"},
    {273, "Vorgang konnte nicht beendet werden."},
    {274, "Datei nicht gefunden oder keine Zugriffsrechte."},
    {275, "Datenträger fehlerhaft."},
    {391, "Datei %d von %d."},
    {512, "Bitte den ersten Datenträger des Datenträgersatzes einlegen."},
    {513, "Bitte Datenträger %d einlegen."},
    {514, "Bitte Datenträger %d von %d einlegen."},
    {515, "Der Datenträger konnte nicht formatiert bzw. gelöscht werden."},
    {516, "Ungültiger erster Datenträger."},
    {517, "Bitte den letzten Datenträger des Datenträgersatzes einlegen."},
    {518, "Datenträger ist nicht austauschbar."},
    {519, "Dasselbe Laufwerk kann nicht gleichzeitig als Quelle und Ziel verwendet werden."},
    {520, "Datenträger ist schreibgeschützt."},
    {600, "Fehler beim Öffnen der Zip Datei."},
    {601, "Fehler beim Lesen der Zip Datei."},
    {602, "Fehler beim Schreiben der Zip Datei."},
    {605, "Lösche Datenträger %c:"},
    {700, "Ermittle Dateien..."},
};

// Separate from kZip, with its own numbers: 2 here has the text of 512 there, and ZipMessage(2,
// ...) would return the default. The order is free, as 44 after 10 shows.
const Msg kUnzip[] = {
    {2, "Bitte den ersten Datenträger des Datenträgersatzes einlegen."},
    {3, "Bitte Datenträger %d einlegen."},
    {4, "Bitte Datenträger %d von %d einlegen."},
    {5, "Der Datenträger konnte nicht formatiert bzw. gelöscht werden."},
    {6, "Ungültiger erster Datenträger."},
    {7, "Bitte den letzten Datenträger des Datenträgersatzes einlegen."},
    {8, "Datenträger ist nicht austauschbar."},
    {9, "Dasselbe Laufwerk kann nicht gleichzeitig als Quelle und Ziel verwendet werden."},
    {10, "Fehler beim Öffnen der Zip Datei!"},
    {44, "Fehler beim Öffnen der Zip Datei!"},
    {11, "Fehler beim Lesen der Zip Datei!"},
    {12, "Fehler beim Schreiben der Zip Datei!"},
    {13, "UnZIP Warnung"},
    {14, "UnZIP Warnung"},
    {17, "Unerwartetes Ende der Zip Datei!"},
    {19, "Zuwenig Speicher!"},
    {20, "Zuwenig Speicher!"},
    {24, "Datei nicht gefunden!"},
    {43, "Fehler beim Erstellen einer Datei!"},
    {54, "Ungültige CRC!"},
    {55, "Der Vorgang wurde abgebrochen."},
    {63, "Vorgang wurde abgebrochen"},
    {65, "Datenträger voll!"},
    {66, "UnZIP Fehler:"},
    {67, "UnZIP Rückmeldung:"},
    {68, "%s existiert bereits. Datei überschreiben?"},
    {69, "UnZIP Hinweis:"},
    {71, "Element %d of %d"},
    {72, "Extrahiere: %s"},
    {103, "Problem beim Lesen der Zip Datei"},
};

// N is deduced from the array, so a new table row needs no count changed elsewhere. The first row
// with the number wins.
template <size_t N>
QString lookup(const Msg (&table)[N], int number, const QString& def)
{
    // The defaults serve as the English texts, so callers should pass English wording.
    if (IsEnglish())
        return def;
    for (const Msg& m : table)
        if (m.number == number)
            return QString::fromUtf8(m.text);
    // An unknown number is no error: the caller gets its own text back.
    return def;
}

} // namespace

QString ZipMessage(int number, const QString& defaultText) { return lookup(kZip, number, defaultText); }
QString UnzipMessage(int number, const QString& defaultText) { return lookup(kUnzip, number, defaultText); }

QByteArray ZipMessage(int number, const QByteArray& defaultText)
{
    // The inner call passes a QString and so picks the other overload; passing bytes would call
    // this function again without end.
    return StrToAnsi(ZipMessage(number, AnsiToStr(defaultText)));
}

QByteArray UnzipMessage(int number, const QByteArray& defaultText)
{
    return StrToAnsi(UnzipMessage(number, AnsiToStr(defaultText)));
}
