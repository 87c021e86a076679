/*
 * Defines the static members, which start as null and empty.
 */
#include "zo/KeyboardControlsMapper.h"

std::shared_ptr<IControlScheme> CKeyboardControlsMapper::m_ptrImpl;
korvstl::vector<IKeyboarStatusListener*> CKeyboardControlsMapper::m_vListeners;
