import * as React from 'react';
import { Button, type ButtonVariant } from '../adapters/Button.tsx';
import { Modal, ModalBody, ModalFooter, ModalHeader, ModalTitle } from './Modal.tsx';

export interface ButtonWithConfirmationProps {
  title?: React.ReactNode;
  message?: React.ReactNode;
  confirmText?: string;
  cancelText?: string;
  confirmVariant?: ButtonVariant;
  cancelVariant?: ButtonVariant;
  onConfirm?: () => void;
  onCancel?: () => void;
  renderButton: (open: () => void) => React.ReactNode;
  buttonTooltip?: string;
}

export function ButtonWithConfirmation({
  title,
  message,
  confirmText = 'Confirm',
  cancelText = 'Cancel',
  confirmVariant = 'primary',
  cancelVariant = 'light',
  onConfirm,
  onCancel,
  renderButton,
  buttonTooltip,
}: ButtonWithConfirmationProps) {
  const [open, setOpen] = React.useState(false);
  const close = (then?: () => void) => () => {
    setOpen(false);
    then?.();
  };
  return (
    <>
      <span title={buttonTooltip}>{renderButton(() => setOpen(true))}</span>
      <Modal isOpen={open} toggle={close(onCancel)} size="sm" contentClassName="border border-danger">
        {title && (
          <ModalHeader>
            <ModalTitle>{title}</ModalTitle>
          </ModalHeader>
        )}
        <ModalBody>{message}</ModalBody>
        <ModalFooter>
          <Button variant={cancelVariant} onClick={close(onCancel)}>
            {cancelText}
          </Button>
          <Button variant={confirmVariant} onClick={close(onConfirm)}>
            {confirmText}
          </Button>
        </ModalFooter>
      </Modal>
    </>
  );
}

export interface ModalWithButtonProps<P> {
  button: (open: () => void) => React.ReactNode;
  tooltip?: string;
  modal: React.ComponentType<P & { isOpen: boolean; toggle: () => void }>;
  modalProps?: P;
}

/** A trigger button paired with the modal component it opens and closes. */
export function ModalWithButton<P extends object>({ button, tooltip, modal: ModalComponent, modalProps }: ModalWithButtonProps<P>) {
  const [open, setOpen] = React.useState(false);
  const toggle = React.useCallback(() => setOpen((value) => !value), []);
  return (
    <>
      <span title={tooltip}>{button(() => setOpen(true))}</span>
      <ModalComponent {...(modalProps as P)} isOpen={open} toggle={toggle} />
    </>
  );
}
