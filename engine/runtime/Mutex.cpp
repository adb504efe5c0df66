#include "runtime/Mutex.h"

Mutex::Mutex(const char* name) { Init(name); }

Mutex::~Mutex()
{
    delete m_cs;
    m_cs = nullptr;
}

void Mutex::Init(const char* /*name*/)
{
    if (!m_cs) m_cs = new std::recursive_mutex();
}
