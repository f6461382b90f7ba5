#pragma once
// The communication modes of a channel and the states of the link.

enum CommunicationMode : int {
    Serial = 0,
    PSTN_Direct = 1,
    PSTN_Callback = 2,
    GSM_DigitalDirect = 4,
    GSM_DTMF_Callback = 6,
    GSM_DigitalCallback = 7,
    Server = 8,
    Gateway = 9,
    TcpIp = 10,
};

enum ConnectionState : int {
    kClosed = 0,
    kSerialOpen = 1,
    kModemCommandLine = 2,
    kModemDataLine = 3,
    kTcpIpConnected = 4,
    kAutoDetectPort = 5,
    kGatewayConnecting = 6,
    kGatewayConnected = 7,
    kGatewayClosing = 8,
    kHangingUp = 9,
};

// Directions of a logged frame.
enum FrameDirection : int { kReceived = 1, kSent = 2 };
