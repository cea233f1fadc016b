import { createSlice } from '@reduxjs/toolkit';
import { emptyPagedResult, mapReducers, pagedResultReducers, type PagedResult } from './collectionReducers';

export interface OrderFilterOptions {
  effectiveFromRange: { from: string; to: string };
  salesStatus: string[];
  operationsStatus: string[];
  financeStatus: string[];
}

export interface OrdersStateT {
  orders: Record<string, { id: string } & Record<string, unknown>>;
  orderFilterOptions: OrderFilterOptions;
  order: unknown;
  orderableBooks: unknown[];
  mappedOrdersAll: unknown[];
  mappedOrders: PagedResult;
  mappedOrderTransactions: PagedResult;
}

/** The filter starts on the current calendar year. */
export function initialOrdersState(now: Date = new Date()): OrdersStateT {
  const year = now.getFullYear();
  return {
    orders: {},
    orderFilterOptions: {
      effectiveFromRange: { from: new Date(year, 0, 1).toISOString(), to: new Date(year, 11, 31).toISOString() },
      salesStatus: [],
      operationsStatus: [],
      financeStatus: [],
    },
    order: undefined,
    orderableBooks: [],
    mappedOrdersAll: [],
    mappedOrders: emptyPagedResult(),
    mappedOrderTransactions: emptyPagedResult(),
  };
}

const orders = mapReducers<OrdersStateT, 'orders'>('orders');
const mappedOrders = pagedResultReducers<OrdersStateT, 'mappedOrders'>('mappedOrders');
const transactions = pagedResultReducers<OrdersStateT, 'mappedOrderTransactions'>('mappedOrderTransactions');

const ordersSlice = createSlice({
  name: 'order',
  initialState: () => initialOrdersState(),
  reducers: {
    setOrders: orders.set,
    addOrders: orders.add,
    searchMappedOrders: mappedOrders.set,
    searchMappedOrdersMore: mappedOrders.add,
    searchMultiOrderTransactionsAction: transactions.set,
    searchMultiOrderTransactionsMoreAction: transactions.add,
  },
});

export const ordersReducer = ordersSlice.reducer;
export const ordersActions = { ...ordersSlice.actions, asyncActions: {} };
