#pragma once
// Sockets and the server.

void Network_Shutdown();
