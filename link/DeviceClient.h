#pragma once

#include <QString>

// The device client IdTCPClient1: where it connects to. Port 5000 until a site is loaded.
class DeviceClient {
  public:
    static constexpr int kDefaultPort = 5000;

    const QString& host() const { return host_; }
    int port() const { return port_; }
    void setHost(const QString& host) { host_ = host; }
    void setPort(int port) { port_ = port; }

  private:
    QString host_;
    int port_ = kDefaultPort;
};
