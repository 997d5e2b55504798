#pragma once
#include <QByteArray>
#include <QString>

// A raw pseudo-terminal for tests: the tool opens slavePath() like a serial
// device, the test plays the far end on the master side.
class PtyPair {
public:
    PtyPair();
    ~PtyPair();
    bool isValid() const { return master_ >= 0; }
    QString slavePath() const { return slavePath_; }

    void write(const QByteArray &bytes);
    // Everything the tool has sent so far (waits up to timeoutMs for at least minBytes).
    QByteArray read(int minBytes = 1, int timeoutMs = 1000);
    // The far end vanishes, like a pulled cable.
    void hangUp();

private:
    int master_ = -1;
    int slaveKeepAlive_ = -1;
    QString slavePath_;
};
