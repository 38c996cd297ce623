#pragma once
// The document archive as its plug-in answers the program: documents by external id with their
// pages (numbered from 1, page i a picture of red 10 * i), and its public functions that load
// ids into its cache and hand out a cached document, each call recorded.

#include "datamodel/services/IGenericBelegArchiv.h"
#include "plugins/actions/ActionMgr.h"

#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtGui/QColor>
#include <QtGui/QImage>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace qktest {

class TArchivDokument : public IGenericBeleg, public IGenericBelegSeiten {
public:
    struct TSeite : IGenericBelegSeite {
        int nr = 0;
        QImage bild;
        const QImage* GetBild() override { return &bild; }
        int GetSeite() override { return nr; }
        int GetSubDokument() override { return 0; }
    };
    TArchivDokument(const QString& id, int seiten) : fID(id)
    {
        for (int i = 1; i <= seiten; ++i) {
            auto s = std::make_unique<TSeite>();
            s->nr = i;
            s->bild = QImage(4, 4, QImage::Format_RGB32);
            s->bild.fill(QColor(10 * i, 0, 0));
            fSeiten.push_back(std::move(s));
        }
    }
    QString GetBarcode() override { return fID; }
    int GetSeitenAnzahl() override { return int(fSeiten.size()); }
    IGenericBelegSeiten* GetSeitenIG() override { return this; }
    int GetUID() override { return 0; }
    bool Getzuordenbar() override { return true; }
    bool GetzuordenbarMehrfachbuchung() override { return false; }
    int GetCount() override { return int(fSeiten.size()); }
    IGenericBelegSeite* GetItem(int i) override { return fSeiten[size_t(i)].get(); }

private:
    QString fID;
    std::vector<std::unique_ptr<TSeite>> fSeiten;
};

// The archive's functions in the plug-in's action list while it lives.
struct TArchivFunktionen {
    TCustomActionListEx plugin;
    QStringList vorgeladen;
    int abgefragt = 0;
    std::map<QString, std::unique_ptr<TArchivDokument>> dokumente;

    void Funktion(const char* name, std::function<QVariant(const QVariantList&)> f)
    {
        TCustomActionExItm* item = plugin.AddAction();
        item->SetName(QString::fromLatin1(name));
        item->SetPublicFunction([f](const QVariantList& p, QVariant& r) { r = f(p); });
    }
    TArchivFunktionen()
    {
        Funktion("PPBelegeByExterneUIDIntoCache", [this](const QVariantList& p) {
            vorgeladen << p.value(0).toString();
            return QVariant();
        });
        Funktion("PPBelegByExterneUIDCached", [this](const QVariantList& p) {
            ++abgefragt;
            const auto it = dokumente.find(p.value(0).toString());
            return QVariant(it == dokumente.end() ? 0ULL : qulonglong(quintptr(static_cast<IGenericBeleg*>(it->second.get()))));
        });
    }
};

} // namespace qktest
