#include "platform/kolv.h"

int gImageW = 0;
int gImageH = 0;
int gShowW = 0;
int gShowH = 0;
uint8_t m_F75111 = 0;
