#include "support/QXSupport.h"

void CQXSupport::SetUpdateHooks(QXUpdateHooks hooks)
{
    m_updateHooks = std::move(hooks);
}

void CQXSupport::WebCheckVersion() {}

unsigned CQXSupport::CheckVersionThreadProc(void*)
{
    return 1;
}

int32_t CQXSupport::GetHtml(int32_t, const std::string&, const std::string&, std::string& output)
{
    output.clear();
    return -1;
}
