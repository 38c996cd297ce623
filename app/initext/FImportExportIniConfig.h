#pragma once
// "Import/Export.Ini-Konfiguration": a user's description made from the standard "import.ini" or
// "export.ini", written beside it as "import00.ini"/"export00.ini". Per table the user picks and
// orders fields and gives them columns of a separated file or character ranges of a fixed-width
// one, while a preview shows the table's data file cut that way.

#include "app/initext/IniTextBeschreibung.h"
#include "base/forms/FBase.h"

#include <QtCore/QMap>
#include <QtGui/QFont>

#include <optional>

class QCheckBox;
class QLineEdit;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTreeWidget;

namespace IniText {

// The pieces of a fixed-width line by the ranges ("from-to", 1-based) in list order: the gaps
// between ranges and the rest after the last one are pieces of their own; no ranges, one piece.
QStringList ZeileInSpaltenTeilen(const QString& line, const QStringList& bereiche);
// Separated mode allows no ranges, fixed width only ranges: the error text, empty when fine.
QString SpaltenformPruefen(const QStringList& captions, bool festeBreite);
// Ranges in order, each from <= to and beyond the previous one: the error text, empty when fine.
QString SpaltenPruefen(const QStringList& bereiche);
// The ranges of count fields added after the existing ones, ten characters each.
QStringList BereicheAnhaengen(const QStringList& bereiche, int count);
// The character ranges of fixed-width fields ("from-to" captions) and their edits. laenge is the
// length of the first data line, which bounds every range (none shown: the edits' 999).
struct TBereich {
    int von = 0;
    int bis = 0;
    bool operator==(const TBereich&) const = default;
};
QList<TBereich> BereicheLesen(const QStringList& captions);
QStringList BereicheText(const QList<TBereich>& b);
// The selected field moved to start s keeping its width; a later field starting there and every
// one after it move right, one starting after s ends the moved field before it. Empty when s
// lies inside another field (nothing changes).
std::optional<QList<TBereich>> StartVerschieben(QList<TBereich> b, int gewaehlt, int s, int laenge);
// The selected field given the end e (between its start and laenge); when it then reaches the next
// field, that one and every later one move right to start right after it.
QList<TBereich> EndeSetzen(QList<TBereich> b, int gewaehlt, int e, int laenge);
// The arrow keys: the selected field's end moved by d (never before its start, at most laenge
// less the number of fields after it), every later field by the same amount.
QList<TBereich> EndeSchieben(QList<TBereich> b, int gewaehlt, int d, int laenge);

// The user description after saving one table: [common], then every standard section in order,
// the edited one with the user's columns (fields without a column left out), the others copied
// from the user's lines where they have them.
QStringList UserBeschreibung(const QStringList& standard, const QStringList& user, const TIECommon& common,
                             const QString& tabelle, bool zweiteSektion, const QMap<QString, QString>& spalten);

} // namespace IniText

class TfmImportExportIniConfig : public TFormBase {
    Q_OBJECT
public:
    explicit TfmImportExportIniConfig(QWidget* owner = nullptr);

    void FormShow() override;
    void TabellenLaden();
    void SektionLaden();
    void VorschauAktualisieren();
    void Hinzufuegen(bool alle);
    void Loeschen(bool alle);
    void Verschieben(int richtung);
    void Speichern();
    bool festeBreite() const;
    // the preview's font: the general one for separated columns, a fixed-pitch one for ranges
    static QFont VorschauSchrift(bool festeBreite);

    QRadioButton *rbImport = nullptr, *rbExport = nullptr;
    QListWidget* lxDateiListe = nullptr;
    QTreeWidget *lvOriginalFelder = nullptr, *lvUserFelder = nullptr, *lvDaten = nullptr;
    QComboBox *cxTrennzeichen = nullptr, *cxDezimalZeichen = nullptr;
    QCheckBox *cbOem2Ansi = nullptr, *cbMitKopfZeile = nullptr;
    QLabel *lbDateiName = nullptr, *lbTextDateiName = nullptr;
    // start and end column of the selected fixed-width field; another user description
    QLineEdit *edFeldStart = nullptr, *edFeldEnde = nullptr;
    QPushButton* bnIniDateiAuswahl = nullptr;
    QPushButton *sbKopieren = nullptr, *sbKopierenAlle = nullptr, *sbLoeschen = nullptr, *sbLoeschenAlle = nullptr,
                *sbFeldUp = nullptr, *sbFeldDown = nullptr, *bnLadeTabellen = nullptr, *bnIniSpeichern = nullptr, *bnEnde = nullptr;

    QString fOriginalIniDateiName, fUserIniDateiName, fPfadName, fTabellenName, fDateiName;
    QStringList fOriginalSL, fUserSL, fDatenListe;

    void IniDateiAuswaehlen();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void KnoepfeAktualisieren();
    // the edits show the selected field's range (fixed width, one field selected), else are off
    void SpaltenZeigen();
    void SpaltenVerlassen(QLineEdit* feld);
    // the edits cleared and off, last in the tab order again
    void SpaltenAus();
    void Tabfolge(bool spaltenZuerst);
    void BereicheUebernehmen(const QList<IniText::TBereich>& b, int gewaehlt);
    int gewaehlteZeile() const;
    int laenge() const;
    QString fStartSpalte, fEndeSpalte, fFeldName;
    void UserNummerieren();
    QStringList captions() const;
    QString fTitel;
};

namespace FImportExportIniConfig {
void Oeffnen();
}
