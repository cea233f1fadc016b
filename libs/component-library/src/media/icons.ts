import { library } from '@fortawesome/fontawesome-svg-core';
import {
  faAngleDown, faAngleLeft, faAngleRight, faAngleUp, faArrowDown, faArrowLeft, faArrowRight, faArrowUp, faBan,
  faBook, faBookmark, faBookOpen, faCheck, faCircle, faCircleExclamation, faComments, faCopy, faEye, faFilter, faFont,
  faGear, faGrip, faHighlighter, faImage, faInfinity, faInfo, faLink, faLock, faMagnifyingGlass,
  faMagnifyingGlassMinus, faMagnifyingGlassPlus, faMessage, faPaintbrush, faPencil, faPlay, faPlus, faPrint, faRotateRight,
  faSearch, faSquare, faTableList, faTrash, faTriangleExclamation, faUser, faXmark,
} from '@fortawesome/free-solid-svg-icons';

/** The solid icons the client uses, registered once so components can name them by string. */
export const REGISTERED_ICONS = [
  faTriangleExclamation, faCircleExclamation, faArrowDown, faArrowLeft, faArrowRight, faArrowUp, faAngleDown, faAngleLeft,
  faAngleRight, faAngleUp, faBook, faBookmark, faBookOpen, faCheck, faCircle, faComments, faCopy, faEye, faFilter, faFont,
  faGear, faGrip, faHighlighter, faImage, faInfo, faLink, faLock, faMagnifyingGlass, faMagnifyingGlassMinus,
  faMagnifyingGlassPlus, faMessage, faPaintbrush, faPencil, faPlay, faPlus, faPrint, faRotateRight, faSearch, faSquare,
  faTableList, faTrash, faUser, faXmark, faBan, faInfinity,
];

library.add(...REGISTERED_ICONS);

export { FontAwesomeIcon as Icon } from '@fortawesome/react-fontawesome';
