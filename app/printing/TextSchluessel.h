#pragma once
// The scrambler of settings texts and the key triples the program keeps for it.

#include <QtCore/QString>

#include <cstdint>

namespace ListenDruck {

// The scrambler of settings texts: each caller passes its own three constants.
QString VerschluesseleText(const QString& text, int32_t startKey, int32_t multiplier, int32_t addend);
QString EntschluesseleText(const QString& text, int32_t startKey, int32_t multiplier, int32_t addend);

// A key triple of the scrambler kept in the program settings (keys "SchluesselStart",
// "SchluesselMult", "SchluesselAdd" of a section, each 0 to 65535); a missing or impossible value
// takes the given default.
struct TTextSchluessel {
    int32_t Start = 0, Mult = 0, Add = 0;
    static TTextSchluessel Lesen(const char* abschnitt, TTextSchluessel standard);
    QString Verschluesseln(const QString& klar) const { return VerschluesseleText(klar, Start, Mult, Add); }
    QString Entschluesseln(const QString& gespeichert) const { return EntschluesseleText(gespeichert.trimmed(), Start, Mult, Add); }

    // The longest text whose scrambled form (four characters per three) fits a stored field of that width.
    static constexpr int KlarLaenge(int gespeichertBreite) { return gespeichertBreite / 4 * 3; }
    // A stored secret is shown as one "*" per character; a field still showing only "*" over a
    // stored secret was left untouched and stands for that secret.
    QString Maske(const QString& gespeichert) const { return QString(Entschluesseln(gespeichert).size(), u'*'); }
    static bool Unberuehrt(const QString& feld, const QString& gespeichert)
    {
        return !gespeichert.trimmed().isEmpty() && !feld.isEmpty() && feld.count(u'*') == feld.size();
    }
    // The secret in clear: the stored one while the mask is untouched, else what was typed.
    QString Klartext(const QString& feld, const QString& gespeichert) const
    {
        return Unberuehrt(feld, gespeichert) ? Entschluesseln(gespeichert) : feld;
    }
    // The value to store: the stored one while the mask is untouched, else what was typed, scrambled.
    QString Neu(const QString& feld, const QString& gespeichert) const
    {
        return Unberuehrt(feld, gespeichert) ? gespeichert.trimmed() : Verschluesseln(feld.trimmed());
    }
};
// The statistics portal's user and password stored with the home tax office: section "LSE".
TTextSchluessel LSESchluessel();

} // namespace ListenDruck
