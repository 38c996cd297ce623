#pragma once
// Exchange files of table validations ("zva") and workflow definitions ("zwf"): a rule with its
// task text, task templates and actions, written to a file and read back into this or another
// client. Reading never trusts the file: every length and count is bounded by the bytes left,
// and a rule that would start an outside program comes in switched off.

#include <QtCore/QString>

#include <cstdint>
#include <functional>

class QIODevice;
class TTabellenvalidierung;

namespace ValidierungDatei {

// Reader versions of the signatures; 0 is unknown.
enum Version : int {
    vUnbekannt = 0,
    vZwf2 = 1,
    vZwf3 = 2,
    vZva2 = 3,
    vZva3 = 4,
    vZva4 = 5,
};

// The version of a 16-byte signature, looked up only among those of the expected kind.
int VersionVon(const QByteArray& signatur, bool aufgaben);
// Versions that carry the rule's Aktiv flag and each action's code and initialisation.
bool MitErweiterung(int version);

// Reads the signature and the rule's own fields into rule (re-initialised first); false at the
// end of the stream or when the file holds the other kind. An unknown signature raises
// EValidationViolation "SDieVersionIstUnbekannt".
bool LoadHeader(TTabellenvalidierung& rule, QIODevice& in, int& version, bool aufgaben);
// Replaces the stored rule's task text, task templates and actions by those of the file. A file
// that ends early or whose lengths reach past its end raises EValidationViolation "Lesefehler!".
// A rule with an action that starts an outside program is switched off and stored so.
void LoadBody(TTabellenvalidierung& rule, QIODevice& in, int version);
// Writes the stored rule with its children in the newest format of its kind.
void SaveToStream(QIODevice& out, TTabellenvalidierung& rule);

// The service that applies the stored rules: it releases them and loads them again. Set by whoever
// provides the service; while it is not, whatever would tell it says that it is not available.
struct TValidierungsDienst {
    std::function<void()> Freigeben;
    std::function<void()> Aktivieren;
};
TValidierungsDienst& ValidierungsDienst();
extern const QString kKeinDienst;
// After the stored rules changed: the service releases its rules and loads them again when any
// rule is left. Inside a TRegelnSammeln the service is told once, when the last one ends.
void RegelnNeuLaden();
struct TRegelnSammeln {
    TRegelnSammeln();
    ~TRegelnSammeln();
    TRegelnSammeln(const TRegelnSammeln&) = delete;
    TRegelnSammeln& operator=(const TRegelnSammeln&) = delete;
};

// Imports one file in a transaction of its own: a new rule, a rule under the next free code
// when the file's code is taken by another rule, or the rule of the same code and short name
// overwritten. A file of the other kind aborts the transaction. rule is the stored rule after it.
bool LoadFromStream(TTabellenvalidierung& rule, QIODevice& in, bool workflow);
// File names relative to the installation's base folder.
bool LoadValidierungFromFile(const QString& dateiname);
bool LoadAufgabeFromFile(const QString& dateiname);
void SaveToFile(const QString& dateiname, TTabellenvalidierung& rule);

} // namespace ValidierungDatei
