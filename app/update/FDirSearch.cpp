#include "app/update/FDirSearch.h"

#include "base/forms/SelectDirectory.h"
#include "base/forms/UiServices.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtGui/QAction>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QVBoxLayout>

namespace {

bool istNetzpfad(const QString& text) { return text.startsWith(QLatin1String("\\\\")) || text.startsWith(QLatin1String("//")); }

QString trennerAnhaengen(const QString& ordner) { return ordner.endsWith(u'/') ? ordner : ordner + u'/'; }

} // namespace

QString DirSearchStartOrdner(const QString& text)
{
    QString ordner = QDir::cleanPath(QString(text).replace(u'\\', u'/'));
    while (ordner.size() >= 3 && !QFileInfo(ordner).isDir()) {
        const qsizetype schnitt = ordner.lastIndexOf(u'/');
        ordner = schnitt <= 0 ? (schnitt == 0 ? QStringLiteral("/") : QString()) : ordner.left(schnitt);
    }
    return !ordner.isEmpty() && QFileInfo(ordner).isDir() ? ordner : QString();
}

TfmDirSearch::TfmDirSearch(QWidget* parent) : TFormBase(parent)
{
    setObjectName(QStringLiteral("fmDirSearch"));
    SetCaption(QStringLiteral("Datenbank Verzeichnis"));
    Beschriftung = new QLabel(QStringLiteral("Text"), this);
    Beschriftung->setObjectName(QStringLiteral("Beschriftung"));
    const auto feld = [this](const char* name, const char* unc) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        QAction* auswahl = e->addAction(style()->standardIcon(QStyle::SP_DirOpenIcon), QLineEdit::TrailingPosition);
        auswahl->setObjectName(QString::fromLatin1(name) + QStringLiteral("Select"));
        auswahl->setToolTip(QStringLiteral("Ordner wählen"));
        ConnectGuarded(auswahl, &QAction::triggered, [this, e] { OrdnerWaehlen(e); });
        auto* b = new QPushButton(QStringLiteral("UNC"), this);
        b->setObjectName(QString::fromLatin1(unc));
        b->setAutoDefault(false);
        ConnectGuarded(b, &QPushButton::clicked, [this, e] { UNCPfad(e); });
        connect(e, &QLineEdit::textChanged, b, [b](const QString& t) { b->setEnabled(!istNetzpfad(t)); });
        return std::pair {e, b};
    };
    std::tie(edSysDir, nbUNCsys1) = feld("edSysDir", "nbUNCsys1");
    std::tie(edFibuDir, nbUNCfibu1) = feld("edFibuDir", "nbUNCfibu1");
    nbOK = new QPushButton(QStringLiteral("OK"), this);
    nbOK->setObjectName(QStringLiteral("nbOK"));
    nbOK->setDefault(true);
    nbAbbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    nbAbbrechen->setObjectName(QStringLiteral("nbAbbrechen"));
    nbAbbrechen->setAutoDefault(false);
    ConnectGuarded(nbOK, &QPushButton::clicked, [this] { SetModalResult(mrOk); });
    ConnectGuarded(nbAbbrechen, &QPushButton::clicked, [this] { SetModalResult(mrCancel); });
    auto* escape = new QAction(this);
    escape->setShortcut(QKeySequence(Qt::Key_Escape));
    addAction(escape);
    ConnectGuarded(escape, &QAction::triggered, [this] { SetModalResult(mrCancel); });

    auto* raster = new QGridLayout;
    raster->addWidget(new QLabel(QStringLiteral("Veltara - Systemdatenbank"), this), 0, 0, 1, 2);
    raster->addWidget(edSysDir, 1, 0);
    raster->addWidget(nbUNCsys1, 1, 1);
    raster->addWidget(new QLabel(QStringLiteral("Veltara - Fibu Systemdatenbank"), this), 2, 0, 1, 2);
    raster->addWidget(edFibuDir, 3, 0);
    raster->addWidget(nbUNCfibu1, 3, 1);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    knoepfe->addWidget(nbOK);
    knoepfe->addWidget(nbAbbrechen);
    auto* l = new QVBoxLayout(this);
    l->addWidget(Beschriftung);
    l->addLayout(raster);
    l->addStretch();
    l->addLayout(knoepfe);
    resize(472, 219);
}

void TfmDirSearch::OrdnerWaehlen(QLineEdit* feld)
{
    QString ordner = DirSearchStartOrdner(feld->text());
    const QString titel = feld == edSysDir ? QStringLiteral("Veltara - Systemdatenbank") : QStringLiteral("Veltara - Fibu - Systemdatenbank");
    if (SelectDirectory(titel, QString(), ordner))
        feld->setText(QDir::toNativeSeparators(trennerAnhaengen(ordner)));
}

void TfmDirSearch::UNCPfad(QLineEdit* feld)
{
    const QString echt = QFileInfo(QString(feld->text()).replace(u'\\', u'/')).canonicalFilePath();
    if (!echt.isEmpty())
        feld->setText(trennerAnhaengen(echt));
}

bool DatenbankOrdnerErfragen(const QString& basis, QString& system, QString& fibu)
{
    if (system.isEmpty())
        system = QStringLiteral(".\\FBSystem\\");
    if (fibu.isEmpty())
        fibu = QStringLiteral(".\\FBDaten\\System\\");
    const auto absolut = [&basis](const QString& pfad) {
        return trennerAnhaengen(QDir::cleanPath(QDir(basis).absoluteFilePath(QString(pfad).replace(u'\\', u'/'))));
    };
    QString sys = absolut(system);
    QString fib = absolut(fibu);
    if (QFileInfo(sys).isDir() && QFileInfo(fib).isDir())
        return true;
    for (;;) {
        TfmDirSearch d;
        d.Beschriftung->setText(QStringLiteral("Verzeichnis nicht gefunden"));
        d.edSysDir->setText(sys);
        d.edFibuDir->setText(fib);
        if (d.ShowModal() != mrOk)
            return false;
        sys = absolut(d.edSysDir->text().trimmed());
        fib = absolut(d.edFibuDir->text().trimmed());
        if (!QFileInfo(sys).isDir() || !QFileInfo(fib).isDir()) {
            if (UiServices().MessageDlg(QStringLiteral("Mindestens ein Verzeichnis existiert nicht! Soll es erstellt werden?"), mtConfirmation,
                                        mbYesNo, 0)
                != mrYes)
                continue;
            if (!QDir().mkpath(sys) || !QDir().mkpath(fib)) {
                UiServices().MessageDlg(QStringLiteral("Die Verzeichnisse können nicht angelegt werden:\n%1\n%2").arg(sys, fib), mtError, mbOKOnly, 0);
                continue;
            }
        }
        system = sys;
        fibu = fib;
        return true;
    }
}
