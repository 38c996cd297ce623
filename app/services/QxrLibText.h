#pragma once
// The program's shared text, date, ini-line and import-field routines. Free functions without
// state: they may be called from any thread. Positions are 1-based, list indexes 0-based.

#include "base/utils/Rtl.h"

#include <QtCore/QByteArray>
#include <QtCore/QChar>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <span>

// ---- texts ----------------------------------------------------------------------------------

QString RestAb(const QString& text, int position);
// Pieces between the separators, each without blanks and control characters at its ends.
void TextZerlegen(const QString& text, QStringList& list, QChar separator);
QString TextWiederholen(const QString& text, int count);
int ZeichenPosition(const QString& text, int start, QChar c, bool forwards);
// Separator names of text formats ("TAB...", "CRLF", "CR", "LF", "KEIN", "N"); ERangeError for
// an empty name.
QChar TrennzeichenAusName(const QString& name);
// ERangeError for an empty text.
QString ZahltextNormalisieren(const QString& text, QChar decimalSeparator, QChar thousandsSeparator);
void TextArrayLeeren(std::span<QString> texts);
QString TextArrayVerbinden(std::span<const QString> texts, QChar separator);
QString FuehrendeNullenEntfernen(const QString& text);
QString ErstesVorkommenErsetzen(const QString& text, const QString& search, const QString& replacement);
// Compares with the letters A to Z folded; a replacement is never searched again.
QString AlleErsetzenOhneGrossKlein(const QString& text, const QString& search, const QString& replacement);
// Lines of bank files, cut to 35 characters.
QString TeileVerbinden35(const QString& first, const QString& second, const QString& third);
QString TeileVerbindenMitZusatz35(const QString& first, const QString& second, const QString& third,
                                  const QString& fourth);
QString TeileAnhaengen35(const QString& first, const QString& second, const QString& third);
QString UmlauteErsetzen(const QString& text);
bool EMailUngueltig(const QString& text);
QString TextBisTrenner(const QString& text, const QString& separator, const QString& newEnding, bool append);
QString KommaAnhaengen(const QString& list, const QString& item);
QString OemZuAnsi(const QByteArray& oem);
QByteArray AnsiZuOem(const QString& text);

// ---- dates ----------------------------------------------------------------------------------

// A typed date ("17.5.", "1705", "170524", "17051975", "20240517", "2024-05-17" ...); the null
// date of the record layer when the text is no date. Never raises.
TDateTime TextZuDatum(const QString& text);
// "dd.mm.yyyy"; the empty text for the null date.
QString DatumText(TDateTime date);

// ---- ini-style line lists -------------------------------------------------------------------

QString IniWertAusListe(const QStringList& lines, const QString& section, const QString& key,
                        const QString& def);
// Wraps a name=value line longer than 96 characters behind commas, the continuation indented
// under the value.
QString LangeZeileUmbrechen(const QString& line);
QString WertMitFortsetzung(const QStringList& lines, int index);
int ZeileSuchen(const QStringList& lines, int start, const QString& text);
int NaechsteSektion(const QStringList& lines, int start);

// ---- field assignments of text imports --------------------------------------------------------

// Separator character 0 means fixed-width lines cut by the assignments' column ranges.
void DatenzeileZerlegen(const QString& line, QStringList& target, const QStringList& assignments, QChar separator);
QString ZuordnungsWert(const QString& field, const QStringList& assignments, const QStringList& columns);
// ERangeError when the list names more columns than the array holds.
int SpaltenAuswaehlen(const QString& columnNumbers, const QStringList& columns, std::span<QString> texts);
int HoechsteSpalte(const QStringList& fields);
void BereichLesen(const QString& range, int& from, int& to);
