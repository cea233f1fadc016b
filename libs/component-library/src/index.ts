import './media/icons.ts';

export { quillmerePreset, themeColors, FONT_FAMILY_SANS } from './theme/preset.ts';
export { Icon, REGISTERED_ICONS } from './media/icons.ts';

export { Button, ButtonGroup, RadioButton, uiVariantFor, type ButtonProps, type ButtonVariant } from './adapters/Button.tsx';
export { Select, selectedOption, type SelectOption, type SelectProps } from './adapters/Select.tsx';
export { SearchForm, type SearchFormProps } from './adapters/SearchForm.tsx';
export {
  Card,
  CardBody,
  CardHeader,
  CardTitle,
  CardText,
  Nav,
  NavBar,
  NavItem,
  NavLink,
  Form,
  Label,
  Input,
  TextArea,
  type InputProps,
} from './adapters/containers.tsx';

export { Modal, ModalHeader, ModalTitle, ModalBody, ModalFooter, ModalCard, MODAL_ROOT_ID, type ModalProps } from './overlays/Modal.tsx';
export { MODAL_OPEN_CLASS } from './overlays/modalStack.ts';
export { ButtonWithConfirmation, ModalWithButton } from './overlays/ButtonWithConfirmation.tsx';
export { Toast, ToastHeader, ToastBody, TOAST_ROOT_ID, type ToastProps } from './overlays/Toast.tsx';
export { LoadingIcon, type LoadingIconProps } from './overlays/LoadingIcon.tsx';
export { Collapse, Fade } from './transitions/Collapse.tsx';
export { useFadePresence, FADE_MS } from './overlays/useFadePresence.ts';

export { EditableDiv, type EditableDivProps } from './content/EditableDiv.tsx';
export { ScrollIntoViewDiv, useWarnUserBeforeLeaving } from './content/ScrollIntoViewDiv.tsx';
export { safeHttpUrl } from './content/safeUrl.ts';

export { AuthorizedComponent, PermissionsContext, type AuthorizedComponentProps } from './auth/AuthorizedComponent.tsx';
export { hasRequiredPermissions, type AuthorizationResult, type PermissionAccess, type UserPermissions } from './auth/permissions.ts';

export { Chart, CHART_COLORS, resolveChartColor, type ChartProps, type ChartDataSet } from './media/Chart.tsx';
export { MediaBrowser, type MediaBrowserProps, type MediaTag } from './media/MediaBrowser.tsx';
export { FileCard, uploadedText, type FileCardProps } from './media/FileCard.tsx';
export { Avatar, type AvatarProps } from './media/Avatar.tsx';
export { IFramePortal, type IFramePortalProps } from './media/IFramePortal.tsx';

export * from './readyMade.ts';
