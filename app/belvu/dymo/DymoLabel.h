#pragma once
// A label file of the label printers (XML, units twips): its size and orientation, its text,
// address, barcode, shape and image objects with names, bounds and texts. Fields are filled by object name and the label is
// drawn with QPainter, barcodes through libzint. Read without a DTD and without entities.

#include <QtCore/QRectF>
#include <QtCore/QSizeF>
#include <QtCore/QString>
#include <QtGui/QColor>

#include <vector>

class QPainter;

struct TDymoLabelObjekt {
    enum TArt { Text, Barcode, Form, Bild };
    TArt Art = Text;
    QString Name;
    QString Inhalt;
    QRectF Bounds;                     // twips in the label's drawing area
    int Drehung = 0;                   // degrees: 0, 90, 180, 270
    QColor Vordergrund = Qt::black;
    QColor Hintergrund = Qt::transparent;
    Qt::Alignment Ausrichtung = Qt::AlignLeft | Qt::AlignVCenter;
    // the text's font, or the barcode's readable line
    QString Schrift = QStringLiteral("Arial");
    double SchriftGroesse = 12;        // points
    bool Fett = false;
    bool Kursiv = false;
    bool Unterstrichen = false;
    bool Durchgestrichen = false;
    QString Anpassung;                 // "ShrinkToFit", "AlwaysFit", "None"
    // barcode only
    QString Typ;                       // "Code128Auto", "Code39", "Ean13", "QRCode", ...
    QString TextPosition;              // "Bottom", "Top", "None"
    // shape only
    QString FormTyp;                   // "Rectangle", "Ellipse", "HorizontalLine", "VerticalLine"
    double LinienBreite = 15;          // twips
    QColor Fuellung = Qt::transparent;
    // image only: the picture the file holds (a picture named by address is not fetched)
    QByteArray BildDaten;
    QString Skalierung;                // "Uniform", "Fill", "None"
};

class TDymoLabel {
public:
    // False when the file cannot be read, holds a DTD or is no label; Fehler says why.
    bool Open(const QString& datei);
    bool Offen() const { return m_offen; }
    const QString& Fehler() const { return m_fehler; }

    // Sets the text of the text, address or barcode object of that name; false when the label
    // has none.
    bool SetField(const QString& name, const QString& wert);

    // The paper as the file gives it (twips, width across the feed) and whether the label is
    // drawn turned across it.
    QSizeF Papier() const { return m_papier; }
    bool Quer() const { return m_quer; }
    // The drawing area of the objects' bounds (twips): the paper, turned for a landscape label.
    QSizeF Flaeche() const { return m_quer ? m_papier.transposed() : m_papier; }
    const std::vector<TDymoLabelObjekt>& Objekte() const { return m_objekte; }

    // Draws the label into `ziel` (device coordinates) of the painter, filling it.
    void Zeichnen(QPainter& p, const QRectF& ziel) const;

private:
    bool m_offen = false;
    bool m_quer = false;
    QSizeF m_papier;
    QString m_fehler;
    std::vector<TDymoLabelObjekt> m_objekte;
};

// The zint symbology of a barcode type of the label file; 0 for one the drawing does not know.
int DymoBarcodeSymbologie(const QString& typ);
