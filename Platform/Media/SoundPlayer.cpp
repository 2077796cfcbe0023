#include "Platform/Media/SoundPlayer.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSoundEffect>
#include <QUrl>

namespace media {
namespace {

class TQtSoundPlayer final : public ISoundPlayer {
public:
    void Play(const std::string& fileName) override {
        QCoreApplication* app = QCoreApplication::instance();
        if (!app)
            return;
        // The effect lives with the application, so a sound outlives this call and goes when
        // the application goes.
        if (!effect_)
            effect_ = new QSoundEffect(app);
        effect_->stop();
        effect_->setSource(QUrl::fromLocalFile(QString::fromStdString(fileName)));
        effect_->play();
    }

private:
    QPointer<QSoundEffect> effect_;
};

} // namespace

ISoundPlayer& SystemSoundPlayer() {
    static TQtSoundPlayer player;
    return player;
}

} // namespace media
