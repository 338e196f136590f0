#pragma once

#include <QIODevice>

// Hands out its bytes a few at a time, and can fail after a given number of them.
class ChunkDevice : public QIODevice {
public:
    ChunkDevice(QByteArray bytes, qint64 chunk, qint64 failAfter = -1)
        : bytes_(std::move(bytes)), chunk_(chunk), fail_after_(failAfter) {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        if (fail_after_ >= 0 && pos_ >= fail_after_)
            return -1;
        qint64 n = qMin(qMin(maxSize, chunk_), qint64(bytes_.size()) - pos_);
        if (fail_after_ >= 0)
            n = qMin(n, fail_after_ - pos_);
        memcpy(data, bytes_.constData() + pos_, size_t(n));
        pos_ += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray bytes_;
    qint64 chunk_;
    qint64 fail_after_;
    qint64 pos_ = 0;
};
